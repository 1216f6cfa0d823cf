#pragma once
// Decimal numbers read and written: "-12.5", "3", "1e3". std::from_chars and std::to_chars for double would
// do, but the browser build's C++ library lacks them; strtod and printf follow the C locale, which the game
// never changes, so the point is always '.'.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace bg {

/// Reads all of `text` as a decimal number (an optional '-', digits, an optional point and exponent): no
/// spaces, no leading '+', no hexadecimal, infinity or NaN. False when anything else is there.
inline bool parseDecimal(std::string_view text, double* out) {
  constexpr size_t kLongest = 64;
  if (text.empty() || text.size() > kLongest || text.front() == '+') return false;
  bool digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') digit = true;
    else if (c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E') return false;
  }
  if (!digit) return false;
  std::string s(text);
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return false;
  *out = v;
  return true;
}

/// The shortest of up to 15 significant digits that names `v`: "2", "1.5", "0.25".
inline std::string decimalText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

}  // namespace bg
