#pragma once
// Instance names made of a prefix and a number (`mv` + k, `md` + id, `nn` + i): one way to build them and
// one to read the number back.
#include <string>
#include <string_view>

namespace bg {

/// Prefixes of the close-ups, the strip's icons and its slot markers.
inline constexpr std::string_view kCloseUpPrefix = "mv", kIconPrefix = "md", kSlotPrefix = "nn";

/// `prefix` followed by the decimal digits of `n`.
inline std::string numberedName(std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); }

/// The number of a name that is `prefix` followed by decimal digits only, when it lies in 1..max; else 0.
inline int nameNumber(std::string_view name, std::string_view prefix, int max) {
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return 0;
  int n = 0;
  for (char ch : name.substr(prefix.size())) {
    if (ch < '0' || ch > '9') return 0;
    n = n * 10 + (ch - '0');
    if (n > max) return 0;  // also keeps a long run of digits from overflowing
  }
  return n;
}

}  // namespace bg
