/*
 * Turns the text of SVG attributes into numbers, colours, matrices and ids, refusing a value as
 * soon as some part of it does not fit. The readers of whole values trim white space first and
 * accept only when nothing unexpected is left over. Beneath them, the number scanner and its
 * helpers take text off the front of a view passed by reference, so each step resumes where the
 * last one ended. Transforms are read one function at a time, their arguments going through the
 * same list reader as plain number lists.
 */
#include "platform/render/svg/values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace bg::svg {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

void skipSpaces(std::string_view& s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
}

// `s` with white space dropped from both ends.
std::string_view trimmed(std::string_view s) {
  skipSpaces(s);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Reads a number at the very front of `s` (no separators skipped).
bool numberAtFront(std::string_view& s, double* out) {
  size_t i = 0, n = s.size();
  bool plus = i < n && s[i] == '+';
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && isDigit(s[i])) ++i, ++digits;
  // A second point ends the number, so "1.5.5" gives 1.5 and leaves ".5" for the next call.
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && isDigit(s[i])) ++i, ++digits;
  }
  // A lone sign or point is no number; `s` and `out` are still untouched here.
  if (digits == 0) return false;
  // An exponent only when digits follow it: "2em" is 2 and a unit.
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    // `j` looks ahead and `i` moves only once a digit is found: "1e-3" is taken whole, while "2em"
    // leaves "em" in `s`.
    size_t j = i + 1;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < n && isDigit(s[j])) {
      while (j < n && isDigit(s[j])) ++j;
      i = j;
    }
  }
  // from_chars takes no leading '+'.
  size_t from = plus ? 1 : 0;
  double v = 0;
  // The scan above fixed the extent, so the conversion must end exactly there. A value too large
  // for a double, such as 1e999, is refused.
  auto [end, ec] = std::from_chars(s.data() + from, s.data() + i, v);
  if (ec != std::errc() || end != s.data() + i || !std::isfinite(v)) return false;
  *out = v;
  s.remove_prefix(i);
  return true;
}

// Reads "name(" numbers ")" at the front of `s` into `args`.
bool takeFunction(std::string_view& s, std::string_view* name, std::vector<double>* args) {
  size_t open = s.find('(');
  if (open == std::string_view::npos) return false;
  *name = trimmed(s.substr(0, open));
  size_t close = s.find(')', open);
  if (close == std::string_view::npos) return false;
  args->clear();
  std::string_view inside = trimmed(s.substr(open + 1, close - open - 1));
  // readNumbers refuses an empty list, so "name()" is let through here with no arguments and left
  // to the caller's count check.
  if (!inside.empty() && !readNumbers(inside, args)) return false;
  s.remove_prefix(close + 1);
  return true;
}

Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }

}  // namespace

// The result applies `i` first and then `o`; swapping the arguments changes the transform.
Matrix multiply(const Matrix& o, const Matrix& i) {
  return {o.a * i.a + o.c * i.b, o.b * i.a + o.d * i.b,       o.a * i.c + o.c * i.d,
          o.b * i.c + o.d * i.d, o.a * i.e + o.c * i.f + o.e, o.b * i.e + o.d * i.f + o.f};
}

// At most one comma is skipped, so in "1,,2" the second comma stays and the next number fails.
void skipSeparators(std::string_view& s) {
  skipSpaces(s);
  if (!s.empty() && s.front() == ',') {
    s.remove_prefix(1);
    skipSpaces(s);
  }
}

bool takeNumber(std::string_view& s, double* out) {
  // Working on a copy leaves `s` before the separators when no number follows.
  std::string_view rest = s;
  skipSeparators(rest);
  if (!numberAtFront(rest, out)) return false;
  s = rest;
  return true;
}

bool readLength(std::string_view v, double* out) {
  v = trimmed(v);
  if (!numberAtFront(v, out)) return false;
  return v.empty() || v == "px";
}

bool readNumberOrPercent(std::string_view v, double* out, bool* percent) {
  v = trimmed(v);
  double n = 0;
  if (!numberAtFront(v, &n)) return false;
  *percent = v == "%";
  if (!v.empty() && !*percent) return false;
  *out = *percent ? n / 100 : n;
  return true;
}

bool readOpacity(std::string_view v, double* out) {
  bool percent = false;
  if (!readNumberOrPercent(v, out, &percent)) return false;
  *out = std::clamp(*out, 0.0, 1.0);
  return true;
}

bool readColour(std::string_view v, Colour* out) {
  v = trimmed(v);
  if (v.empty() || v.front() != '#') return false;
  v.remove_prefix(1);
  bool shortForm = v.size() == 3 || v.size() == 4;
  if (!shortForm && v.size() != 6 && v.size() != 8) return false;
  int digits[8] = {};
  for (size_t i = 0; i < v.size(); ++i) {
    char c = v[i];
    if (isDigit(c)) digits[i] = c - '0';
    else if (c >= 'a' && c <= 'f') digits[i] = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digits[i] = c - 'A' + 10;
    else return false;
  }
  // "#rgb" doubles each digit: #f80 is #ff8800.
  auto channel = [&](size_t k) {
    // 17 is 16 + 1, so a short digit d gives d * 16 + d: 8 becomes 136, which is 0x88.
    int byte = shortForm ? digits[k] * 17 : digits[2 * k] * 16 + digits[2 * k + 1];
    return byte / 255.0;
  };
  bool alpha = v.size() == 4 || v.size() == 8;
  *out = {channel(0), channel(1), channel(2), alpha ? channel(3) : 1.0};
  return true;
}

bool readTransform(std::string_view v, Matrix* out) {
  Matrix m;
  std::vector<double> a;
  v = trimmed(v);
  while (!v.empty()) {
    std::string_view name;
    if (!takeFunction(v, &name, &a)) return false;
    size_t n = a.size();
    Matrix step;
    if (name == "translate" && (n == 1 || n == 2)) {
      step = translation(a[0], n == 2 ? a[1] : 0);
    } else if (name == "scale" && (n == 1 || n == 2)) {
      step = {a[0], 0, 0, n == 2 ? a[1] : a[0], 0, 0};
    } else if (name == "rotate" && (n == 1 || n == 3)) {
      double r = a[0] * std::numbers::pi / 180, cs = std::cos(r), sn = std::sin(r);
      step = {cs, sn, -sn, cs, 0, 0};
      // Turning about (cx, cy): move the centre to the origin, turn, move it back.
      if (n == 3) step = multiply(translation(a[1], a[2]), multiply(step, translation(-a[1], -a[2])));
    } else if (name == "skewX" && n == 1) {
      step = {1, 0, std::tan(a[0] * std::numbers::pi / 180), 1, 0, 0};
    } else if (name == "skewY" && n == 1) {
      step = {1, std::tan(a[0] * std::numbers::pi / 180), 0, 1, 0, 0};
    } else if (name == "matrix" && n == 6) {
      step = {a[0], a[1], a[2], a[3], a[4], a[5]};
    } else {
      return false;
    }
    // The function written last acts first: "translate(10,0) scale(2)" takes x = 1 to 2, then to
    // 12.
    m = multiply(m, step);
    skipSeparators(v);
  }
  *out = m;
  return true;
}

bool readNumbers(std::string_view v, std::vector<double>* out) {
  out->clear();
  v = trimmed(v);
  double n = 0;
  while (!v.empty()) {
    if (!takeNumber(v, &n)) return false;
    out->push_back(n);
    // Only spaces are skipped, so the comma ending "1,2," keeps the loop going and takeNumber
    // refuses it.
    skipSpaces(v);
  }
  return !out->empty();
}

bool readUrl(std::string_view v, std::string* id) {
  v = trimmed(v);
  constexpr std::string_view kOpen = "url(#";
  // The shortest value accepted has one character of id, as in "url(#a)", seven in all.
  if (v.size() <= kOpen.size() + 1 || v.substr(0, kOpen.size()) != kOpen || v.back() != ')') return false;
  std::string_view inside = trimmed(v.substr(kOpen.size(), v.size() - kOpen.size() - 1));
  if (inside.empty()) return false;
  *id = std::string(inside);
  return true;
}

}  // namespace bg::svg
