#include "platform/render/svg/path_data.h"

#include <cctype>
#include <vector>

#include "platform/render/svg/values.h"

namespace bg::svg {

namespace {

// Longest excerpt of bad data quoted in an error.
constexpr size_t kQuoted = 24;

// The error for data going wrong at `at`.
bool badData(std::string_view at, std::string* error) {
  skipSeparators(at);
  *error = "bad path data at \"" + std::string(at.substr(0, kQuoted)) + "\"";
  return false;
}

void skipSpaces(std::string_view& s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
}

// Whether a number (or, for an arc, a flag) follows, after separators.
bool numberFollows(std::string_view s) {
  skipSeparators(s);
  return !s.empty() && (std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.' || s.front() == '-' ||
                        s.front() == '+');
}

// An arc's flag: one '0' or '1', which needs no separator after it ("a5 5 0 011 1").
bool takeFlag(std::string_view& s, bool* flag) {
  std::string_view rest = s;
  skipSeparators(rest);
  if (rest.empty() || (rest.front() != '0' && rest.front() != '1')) return false;
  *flag = rest.front() == '1';
  rest.remove_prefix(1);
  s = rest;
  return true;
}

// Reads `n` numbers into `v`.
bool takeNumbers(std::string_view& s, int n, double* v) {
  for (int i = 0; i < n; ++i)
    if (!takeNumber(s, &v[i])) return false;
  return true;
}

}  // namespace

bool readPathData(std::string_view d, Path* out, std::string* error) {
  *out = Path();
  skipSpaces(d);
  if (d.empty()) return true;  // no data draws nothing
  if (d.front() != 'M' && d.front() != 'm') return badData(d, error);
  char previous = 0;
  // The last curve's second control (for S) and the last quadratic's control (for T).
  double cubicX = 0, cubicY = 0, quadX = 0, quadY = 0;
  while (true) {
    skipSpaces(d);
    if (d.empty()) return true;
    std::string_view command = d;
    char c = d.front();
    d.remove_prefix(1);
    bool rel = std::islower(static_cast<unsigned char>(c)) != 0;
    char upper = char(std::toupper(static_cast<unsigned char>(c)));
    if (upper == 'Z') {
      out->close();
      previous = upper;
      skipSeparators(d);
      if (numberFollows(d)) return badData(d, error);
      continue;
    }
    if (upper != 'M' && !out->started()) return badData(command, error);
    // A command takes its arguments once, then again for as long as numbers follow.
    bool first = true;
    do {
      std::string_view at = first ? command : d;
      skipSeparators(at);
      // Arguments that stop short: at the end of the data, or before something that is not a number.
      auto badArguments = [&] {
        std::string_view rest = d;
        skipSeparators(rest);
        if (!rest.empty()) return badData(at, error);
        *error = "the path data ends inside \"" + std::string(at.substr(0, kQuoted)) + "\"";
        return false;
      };
      double v[7] = {};
      double ox = rel ? out->x() : 0, oy = rel ? out->y() : 0;
      switch (upper) {
        case 'M':
          if (!takeNumbers(d, 2, v)) return badArguments();
          // Pairs after the first of a move are lines.
          if (first) out->moveTo(ox + v[0], oy + v[1]);
          else out->lineTo(ox + v[0], oy + v[1]);
          break;
        case 'L':
          if (!takeNumbers(d, 2, v)) return badArguments();
          out->lineTo(ox + v[0], oy + v[1]);
          break;
        case 'H':
          if (!takeNumbers(d, 1, v)) return badArguments();
          out->lineTo(ox + v[0], out->y());
          break;
        case 'V':
          if (!takeNumbers(d, 1, v)) return badArguments();
          out->lineTo(out->x(), oy + v[0]);
          break;
        case 'C':
          if (!takeNumbers(d, 6, v)) return badArguments();
          cubicX = ox + v[2], cubicY = oy + v[3];
          out->cubicTo(ox + v[0], oy + v[1], cubicX, cubicY, ox + v[4], oy + v[5]);
          break;
        case 'S': {
          if (!takeNumbers(d, 4, v)) return badArguments();
          // The first control mirrors the last curve's second one, or is the current point.
          bool follows = previous == 'C' || previous == 'S';
          double x1 = follows ? 2 * out->x() - cubicX : out->x(), y1 = follows ? 2 * out->y() - cubicY : out->y();
          cubicX = ox + v[0], cubicY = oy + v[1];
          out->cubicTo(x1, y1, cubicX, cubicY, ox + v[2], oy + v[3]);
          break;
        }
        case 'Q':
          if (!takeNumbers(d, 4, v)) return badArguments();
          quadX = ox + v[0], quadY = oy + v[1];
          out->quadTo(quadX, quadY, ox + v[2], oy + v[3]);
          break;
        case 'T': {
          if (!takeNumbers(d, 2, v)) return badArguments();
          bool follows = previous == 'Q' || previous == 'T';
          quadX = follows ? 2 * out->x() - quadX : out->x();
          quadY = follows ? 2 * out->y() - quadY : out->y();
          out->quadTo(quadX, quadY, ox + v[0], oy + v[1]);
          break;
        }
        case 'A': {
          bool large = false, sweep = false;
          if (!takeNumbers(d, 3, v) || !takeFlag(d, &large) || !takeFlag(d, &sweep) || !takeNumbers(d, 2, v + 3))
            return badArguments();
          out->arcTo(v[0], v[1], v[2], large, sweep, ox + v[3], oy + v[4]);
          break;
        }
        default: return badData(command, error);
      }
      previous = upper;
      first = false;
    } while (numberFollows(d));
  }
}

bool readPoints(std::string_view points, bool closed, Path* out, std::string* error) {
  *out = Path();
  std::vector<double> v;
  std::string_view blank = points;
  skipSpaces(blank);
  if (blank.empty()) return true;
  if (!readNumbers(points, &v) || v.size() % 2 != 0) {
    *error = "bad points \"" + std::string(points.substr(0, kQuoted)) + "\"";
    return false;
  }
  out->moveTo(v[0], v[1]);
  for (size_t i = 2; i < v.size(); i += 2) out->lineTo(v[i], v[i + 1]);
  if (closed) out->close();
  return true;
}

}  // namespace bg::svg
