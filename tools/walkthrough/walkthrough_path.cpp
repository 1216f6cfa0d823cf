/*
 * Splits the annotated path in one pass over its lines, filling the page's legs and puzzles and
 * the driver's script together. Annotations go to the last leg and its last puzzle, so their order
 * in the text decides where they belong. A puzzle is checked for completeness once something ends
 * it: the next puzzle, the next leg or the end of the text. Titles and puzzle counts of legs are
 * checked after the last line. The first error stops the reading.
 */
#include "tools/walkthrough/walkthrough_path.h"

#include <set>
#include <sstream>
#include <string_view>

namespace bg::walkthrough {
namespace {

// Kept out of kAnnotations because a leg line also stays in the script.
constexpr std::string_view kLeg = "# leg:";
constexpr std::string_view kShotCommand = "screenshot ";
constexpr std::string_view kPictureSuffix = ".png";
constexpr char kAltSeparator = '|';

// The annotations, by the word after "# ".
enum class Kind { Intro, Part, Puzzle, Nudge, Do, Answer, Shot };
struct Annotation {
  std::string_view prefix;
  Kind kind;
};
constexpr Annotation kAnnotations[] = {
    {"# intro:", Kind::Intro}, {"# part:", Kind::Part},     {"# puzzle:", Kind::Puzzle}, {"# nudge:", Kind::Nudge},
    {"# do:", Kind::Do},       {"# answer:", Kind::Answer}, {"# shot:", Kind::Shot},
};

// Strips '\r' too, so values from text with CRLF line ends come out without it. A blank input has
// no first character to find and gives "".
std::string trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
}

// Joins continued texts: "Look up" and then "at the arch" give "Look up at the arch".
void append(std::string& to, const std::string& more) {
  if (!to.empty()) to += ' ';
  to += more;
}

// A picture's name: lower-case letters, digits and dashes, so it is a safe file name and address.
bool goodName(const std::string& n) {
  if (n.empty()) return false;
  for (char c : n)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

// Returns false so that a caller can report and leave in one statement; `error` may be null.
bool fail(std::string* error, int line, const std::string& what) {
  if (error) *error = "line " + std::to_string(line) + ": " + what;
  return false;
}

// The first fold a puzzle lacks, or "" when it has all three and a picture.
std::string missing(const Puzzle& p) {
  if (p.nudge.empty()) return "a nudge (# nudge:)";
  if (p.todo.empty()) return "what to do (# do:)";
  if (p.answer.empty()) return "an answer (# answer:)";
  if (p.shots.empty()) return "a picture of its answer (# shot:)";
  return "";
}

}  // namespace

bool read(const std::string& text, const std::string& shotDir, Walkthrough& out, std::string* error) {
  // Drops what an earlier call left in `out`. After a failure it holds whatever was read up to the
  // bad line.
  out = {};
  std::istringstream in(text);
  std::set<std::string> names;
  bool inLeg = false;
  int n = 0;
  // Checks the last puzzle of the last leg, and passes when there is none. `at` is the line that
  // ended the puzzle; the message also gives the line where it began.
  auto closePuzzle = [&](int at) {
    if (out.legs.empty() || out.legs.back().puzzles.empty()) return true;
    const Puzzle& p = out.legs.back().puzzles.back();
    std::string lack = missing(p);
    return lack.empty() ||
           fail(error, at, "the puzzle \"" + p.title + "\" (line " + std::to_string(p.line) + ") has no " + lack);
  };
  for (std::string line; std::getline(in, line);) {
    ++n;
    std::string_view l = line;
    if (l.substr(0, kLeg.size()) == kLeg) {
      // Must run before the new leg is added, since closePuzzle() looks only at the last leg.
      if (!closePuzzle(n)) return false;
      out.legs.emplace_back();
      inLeg = true;
    }
    const Annotation* a = nullptr;
    // Matches at the very start of a line, so an indented annotation is passed to the script as an
    // ordinary line.
    for (const Annotation& c : kAnnotations)
      if (l.substr(0, c.prefix.size()) == c.prefix) a = &c;
    if (!a) {
      out.script.push_back(line);
      continue;
    }
    std::string value = trim(l.substr(a->prefix.size()));
    if (value.empty()) return fail(error, n, "an empty annotation");
    // Handled before the leg check, as the introduction may stand above the first leg.
    if (a->kind == Kind::Intro) {
      append(out.intro, value);
      continue;
    }
    if (!inLeg) return fail(error, n, "an annotation before the first \"# leg:\" line");
    Leg& leg = out.legs.back();
    if (a->kind == Kind::Part) {
      append(leg.title, value);
      continue;
    }
    if (a->kind == Kind::Puzzle) {
      // A second "# puzzle:" line never continues a title; it closes the puzzle before it and
      // starts another.
      if (!closePuzzle(n)) return false;
      Puzzle p;
      p.title = value;
      p.line = n;
      leg.puzzles.push_back(std::move(p));
      continue;
    }
    if (leg.puzzles.empty()) return fail(error, n, "a fold or picture outside a puzzle (no \"# puzzle:\" line)");
    Puzzle& p = leg.puzzles.back();
    switch (a->kind) {
      case Kind::Nudge: append(p.nudge, value); break;
      case Kind::Do: append(p.todo, value); break;
      case Kind::Answer: append(p.answer, value); break;
      default: {
        // Only the first bar splits, so the text may hold more of them. Without a bar the whole
        // value is the name and the empty text is refused below.
        size_t bar = value.find(kAltSeparator);
        Shot s{trim(value.substr(0, bar)), bar == std::string::npos ? "" : trim(value.substr(bar + 1))};
        if (!goodName(s.name)) return fail(error, n, "a picture's name is a-z, 0-9 and '-': \"" + s.name + "\"");
        if (s.alt.empty()) return fail(error, n, "the picture \"" + s.name + "\" has no text (NAME | TEXT)");
        // Names are unique over the whole path, not per puzzle, because all screenshots go to the
        // one `shotDir`.
        if (!names.insert(s.name).second) return fail(error, n, "a second picture named \"" + s.name + "\"");
        // Stands in the script where the annotation stood, so the picture shows that moment. It
        // reads s.name, so it has to come before the move below.
        out.script.push_back(std::string(kShotCommand) + shotDir + "/" + s.name + std::string(kPictureSuffix));
        p.shots.push_back(std::move(s));
      }
    }
  }
  // No later line ends the last puzzle, so it is checked here.
  if (!closePuzzle(n)) return false;
  // Waits for the end because a "# part:" line may come anywhere in its leg. These messages carry
  // the number of the last line read, and name the leg counting from 1.
  for (size_t i = 0; i < out.legs.size(); ++i) {
    if (out.legs[i].title.empty()) return fail(error, n, "leg " + std::to_string(i + 1) + " has no \"# part:\" title");
    if (out.legs[i].puzzles.empty()) return fail(error, n, "leg " + std::to_string(i + 1) + " has no puzzle");
  }
  if (out.legs.empty()) return fail(error, n, "no \"# leg:\" line");
  return true;
}

}  // namespace bg::walkthrough
