/*
 * Runs a text script against a stage and writes one-line JSON answers. The run loop cuts each line
 * into words, looks the first one up in a command table and calls the member listed there, which
 * drives the stage, the scheduler, the field registries or a host callback. A command that fails
 * returns false with a reason; the loop reports it with its line number, remembers the failure for
 * the exit status and goes on with the next line. Commands that name a clip or a field share the
 * same lookup helpers, so their errors read alike.
 */
#include "platform/driver/script_driver.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>

#include "platform/core/decimal.h"

namespace bg {

// Replies keep their members in the order written: "reply" first, then the fields in registration order.
using json = nlohmann::ordered_json;

namespace {

constexpr int kDefaultDragSteps = 10;
constexpr int kMaxDragSteps = 10000;
constexpr double kMaxWaitMs = 24.0 * 3600 * 1000;  // one virtual day per command is plenty
const char* kRootPrefix = "Ads.";

// A field name as the driver's commands give it: the root's fields behind kRootPrefix, the state store's
// without. Returns the name inside its registry; `rootField` says which registry.
std::string nameInRegistry(const std::string& name, bool* rootField) {
  *rootField = name.starts_with(kRootPrefix);
  // "Ads.score" gives "score" with the root flag set, while "score" comes back unchanged for the
  // state store. The match is case-sensitive.
  return *rootField ? name.substr(std::string(kRootPrefix).size()) : name;
}

// The view's size as "WxH", for error lines.
std::string viewSize(const Stage& stage) {
  return std::to_string(int(stage.width())) + "x" + std::to_string(int(stage.height()));
}

// A text such as "1e999" parses but overflows to infinity, so the finite check is what keeps it
// out of times and coordinates.
bool parseNumber(const std::string& s, double& out) { return parseDecimal(s, &out) && std::isfinite(out); }

// Succeeds only when the whole word is used: "12x" stops at the 'x' and fails, as do "+5" and a
// value too big for int. A failed call may still have changed `out`.
bool parseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// One script line cut into words. Whitespace separates words and `#` starts a comment, except inside a
// double-quoted JSON string (escapes included), so `set NAME "1#2"` keeps its value whole.
struct ParsedLine {
  // Quotes and escapes stay in the words as typed.
  std::vector<std::string> words;
  std::string rest;  // the line after the second word, comment and outer blanks removed: `set`'s JSON value
};

// One pass over the characters with three flags: inside a string, just after a backslash, inside a
// word. For `set NAME "1#2" # note` the words start at 0, 4 and 9, the second '#' ends the line,
// and `rest` becomes `"1#2"` once the trailing blank is cut.
ParsedLine parseLine(const std::string& line) {
  ParsedLine out;
  std::vector<size_t> starts;
  size_t end = line.size();
  bool inString = false, escaped = false, inWord = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char ch = line[i];
    if (inString) {
      // The character after a backslash is skipped whatever it is, so \" does not close the string
      // and the second of two backslashes does not escape what follows.
      if (escaped) escaped = false;
      else if (ch == '\\') escaped = true;
      else if (ch == '"') inString = false;
    } else if (ch == '#') {
      // A '#' ends the line even in the middle of a word: `tap a#b` taps `a`.
      end = i;
      break;
    } else if (ch == '"') {
      // A string left open runs to the end of the line, taking blanks and '#' with it.
      inString = true;
    }
    // std::isspace is undefined for negative values, which bytes of non-ASCII text can be where
    // char is signed.
    const bool blank = !inString && std::isspace(static_cast<unsigned char>(ch));
    if (!blank && !inWord) {
      starts.push_back(i);
      out.words.emplace_back();
    }
    inWord = !blank;
    if (inWord) out.words.back() += ch;
  }
  if (starts.size() > 2) {
    // Taken from the raw line and not joined from the words, so the spacing inside a JSON value
    // such as `[1,  2]` survives.
    out.rest = line.substr(starts[2], end - starts[2]);
    while (!out.rest.empty() && std::isspace(static_cast<unsigned char>(out.rest.back()))) out.rest.pop_back();
  }
  return out;
}

}  // namespace

// The stream is held by reference and must outlive the driver.
ScriptDriver::ScriptDriver(DriverHost host, std::ostream& out) : host_(std::move(host)), out_(out) {}

void ScriptDriver::event(const nlohmann::json& e) {
  // Indent -1 keeps the object on one line, and the replace handler swaps invalid UTF-8 for a
  // replacement character where dump would otherwise throw.
  out_ << e.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
}

void ScriptDriver::reply(const json& j) { out_ << j.dump(-1, ' ', false, json::error_handler_t::replace) << '\n'; }

// The end is tested before reading, so no line is taken from `in` after a quit. Blank and comment
// lines count too, which keeps reported numbers equal to those in the script. The result is 1 if
// at least one command failed, otherwise 0.
int ScriptDriver::run(std::istream& in) {
  std::string line;
  int n = 0;
  auto ended = [this] { return quit_ || (host_.ended && host_.ended()); };
  while (!ended() && std::getline(in, line)) runLine(line, ++n);
  out_.flush();
  return failed_ ? 1 : 0;
}

bool ScriptDriver::runLine(const std::string& raw, int number) {
  const ParsedLine line = parseLine(raw);
  if (line.words.empty()) return true;
  std::string error;
  bool ok = command(line.words, line.rest, &error);
  if (host_.stage) host_.stage->collect();
  if (!ok) {
    failed_ = true;
    reply({{"error", error}, {"line", number}});
  }
  // Flushed after each command, so a program at the other end of a pipe gets the answer before it
  // sends its next line.
  out_.flush();
  return ok;
}

// The commands: name, the fewest and most words after it, and the member that runs them.
const ScriptDriver::Command ScriptDriver::kCommands[] = {
    {"wait", 1, 1, &ScriptDriver::wait},
    {"press", 2, 2, &ScriptDriver::pointer},
    {"move", 2, 2, &ScriptDriver::pointer},
    {"release", 2, 2, &ScriptDriver::pointer},
    {"tap", 1, 1, &ScriptDriver::tap},
    {"drag", 2, 3, &ScriptDriver::drag},
    {"deactivate", 0, 0, &ScriptDriver::lifecycle},
    {"activate", 0, 0, &ScriptDriver::lifecycle},
    {"network", 1, 1, &ScriptDriver::network},
    {"service", 1, kAnyCount, &ScriptDriver::service},
    {"set", 2, kAnyCount, &ScriptDriver::setField},
    {"get", 1, 1, &ScriptDriver::getField},
    {"dump", 0, 0, &ScriptDriver::dump},
    {"tree", 0, 1, &ScriptDriver::tree},
    {"screenshot", 1, 1, &ScriptDriver::screenshot},
    {"quit", 0, 0, &ScriptDriver::quit},
};

bool ScriptDriver::command(const Words& w, const std::string& rest, std::string* error) {
  const std::string& c = w[0];
  for (const Command& cmd : kCommands) {
    if (c != cmd.name) continue;
    const size_t args = w.size() - 1;
    // The command's own name is not counted: `drag A B` has three words and two arguments. Because
    // of this check the members can index `w` up to their minimum without testing its size.
    if (args < cmd.minArgs || args > cmd.maxArgs) {
      std::string count = cmd.minArgs == cmd.maxArgs ? std::to_string(cmd.minArgs)
                          : cmd.maxArgs == kAnyCount
                              ? "at least " + std::to_string(cmd.minArgs)
                              : std::to_string(cmd.minArgs) + " to " + std::to_string(cmd.maxArgs);
      // The last number said decides the plural: "1 argument", "at least 1 argument", "2 to 3 arguments".
      const size_t last = cmd.maxArgs == kAnyCount ? cmd.minArgs : cmd.maxArgs;
      *error = "'" + c + "' takes " + count + " argument" + (last == 1 ? "" : "s");
      return false;
    }
    return (this->*cmd.run)(w, rest, error);
  }
  *error = "unknown command '" + c + "'";
  return false;
}

bool ScriptDriver::wait(const Words& w, const std::string&, std::string* error) {
  double ms;
  if (!parseNumber(w[1], ms) || ms < 0 || ms > kMaxWaitMs) {
    *error = "wait needs milliseconds from 0 to " + std::to_string(int64_t(kMaxWaitMs)) + ", not '" + w[1] + "'";
    return false;
  }
  // The range check above comes first because std::llround has no defined result for values that
  // do not fit its type.
  host_.scheduler->advanceBy(Micros(std::llround(ms * kMicrosPerMs)));
  return true;
}

// Serves both lifecycle commands, so any name but "activate" means deactivate. A host without the
// callback still counts as success.
bool ScriptDriver::lifecycle(const Words& w, const std::string&, std::string*) {
  auto& fn = w[0] == "activate" ? host_.activate : host_.deactivate;
  if (fn) fn();
  return true;
}

bool ScriptDriver::network(const Words& w, const std::string&, std::string* error) {
  if (w[1] != "up" && w[1] != "down") {
    *error = "network takes 'up' or 'down', not '" + w[1] + "'";
    return false;
  }
  if (host_.network) host_.network(w[1] == "up");
  return true;
}

bool ScriptDriver::service(const Words& w, const std::string&, std::string* error) {
  if (!host_.service) {
    *error = "no simulated services in this run";
    return false;
  }
  // The host gets the words without "service" itself and fills in `error` when it refuses.
  return host_.service(Words(w.begin() + 1, w.end()), error);
}

bool ScriptDriver::dump(const Words&, const std::string&, std::string*) {
  Clip* root = host_.stage->root();
  // Without a root view the screen is 0 and the label empty; a missing registry gives an empty
  // object, so the reply has the same members in every run.
  reply({{"reply", "dump"},
         {"screen", root ? root->currentFrame() : 0},
         {"label", root ? root->currentLabel() : ""},
         {"state", host_.state ? host_.state->dump() : json::object()},
         {"root", host_.root ? host_.root->dump() : json::object()}});
  return true;
}

bool ScriptDriver::tree(const Words& w, const std::string&, std::string* error) {
  const Clip* at = host_.stage->root();
  if (w.size() == 2) {
    at = host_.stage->find(w[1], error);
    if (!at) return false;
  }
  if (!at) {
    *error = "no root view";
    return false;
  }
  json answer = {{"reply", "tree"}, {"tree", treeOf(*at)}};
  // The whole view's tree also lists what lies above the game (the adverts), which no path reaches.
  if (w.size() == 1) {
    json above = json::array();
    const Clip& overlay = host_.stage->overlay();
    for (size_t i = 0; i < overlay.numChildren(); ++i) above.push_back(treeOf(*overlay.childAt(i)));
    answer["overlay"] = above;
  }
  reply(answer);
  return true;
}

bool ScriptDriver::screenshot(const Words& w, const std::string&, std::string* error) {
  if (!host_.screenshot || !host_.screenshot(w[1], error)) {
    // Still empty when the host has no screenshot callback or its callback failed without giving a
    // reason.
    if (error->empty()) *error = "screenshots are not available";
    return false;
  }
  reply({{"reply", "screenshot"}, {"file", w[1]}});
  return true;
}

bool ScriptDriver::quit(const Words&, const std::string&, std::string*) {
  quit_ = true;
  if (host_.quit) host_.quit();
  return true;
}

bool ScriptDriver::pointer(const Words& w, const std::string&, std::string* error) {
  double x, y;
  if (!parseNumber(w[1], x) || !parseNumber(w[2], y)) {
    *error = w[0] + " needs two numbers, not '" + w[1] + " " + w[2] + "'";
    return false;
  }
  Stage& s = *host_.stage;
  // Checked before the stage is touched, so a rejected position sends no pointer event.
  if (!inView(s, {x, y})) {
    *error = w[0] + " at " + w[1] + " " + w[2] + " lies outside the " + viewSize(s) + " view";
    return false;
  }
  if (w[0] == "press") s.pointerDown({x, y});
  else if (w[0] == "move") s.pointerMove({x, y});
  else s.pointerUp({x, y});
  return true;
}

// The left and top edges are inside, the right and bottom ones outside: in a view 640 wide, x =
// 639.5 passes and 640 does not.
bool inView(const Stage& stage, Point p) { return p.x >= 0 && p.y >= 0 && p.x < stage.width() && p.y < stage.height(); }

// Only the centre has to be in view, since that is where tap and drag point. In a view 640 wide, a
// clip from x = 600 to 700 is refused because its centre is at 650. Other clips lying over the
// centre are not looked for.
Clip* reachableClip(const Stage& stage, const std::string& path, std::string* error) {
  Clip* c = stage.find(path, error);
  if (!c) return nullptr;
  if (!c->shown()) {
    *error = "clip '" + path + "' is hidden";
    return nullptr;
  }
  if (c->bounds().empty()) {
    *error = "clip '" + path + "' shows nothing";
    return nullptr;
  }
  // A player reaches a clip only where the view shows it: an icon parked beside the strip is out of reach.
  if (!inView(stage, c->bounds().center())) {
    *error = "clip '" + path + "' has its centre outside the " + viewSize(stage) + " view";
    return nullptr;
  }
  return c;
}

bool ScriptDriver::tap(const Words& w, const std::string&, std::string* error) {
  Clip* c = reachableClip(*host_.stage, w[1], error);
  if (!c) return false;
  // Copied before the first event, so press and release land on the same spot even if a handler
  // moves the clip.
  Point p = c->bounds().center();
  host_.stage->pointerMove(p);
  host_.stage->pointerDown(p);
  host_.stage->pointerUp(p);
  return true;
}

bool ScriptDriver::drag(const Words& w, const std::string&, std::string* error) {
  int steps = kDefaultDragSteps;
  if (w.size() == 4 && (!parseInt(w[3], steps) || steps < 1 || steps > kMaxDragSteps)) {
    *error = "drag steps must be a whole number from 1 to " + std::to_string(kMaxDragSteps) + ", not '" + w[3] + "'";
    return false;
  }
  Clip* from = reachableClip(*host_.stage, w[1], error);
  if (!from) return false;
  Point a = from->bounds().center();
  // Both ends are looked up before the pointer moves, so a bad target leaves no press without its
  // release. The end point is fixed here and does not follow the target if it moves during the
  // drag.
  Clip* to = reachableClip(*host_.stage, w[2], error);
  if (!to) return false;
  Point b = to->bounds().center();
  Stage& s = *host_.stage;
  s.pointerMove(a);
  s.pointerDown(a);
  for (int i = 1; i <= steps; ++i) {
    // Starts at step 1 because the press already happened at `a`. From x = 100 to 200 in 10 steps
    // the moves go to 110, 120 and so on; the last has t = 1, so the pointer is at the target
    // before the release.
    double t = double(i) / steps;
    s.pointerMove({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
  }
  s.pointerUp(b);
  return true;
}

FieldRegistry* ScriptDriver::fieldOf(const std::string& name, std::string* field, std::string* error) const {
  bool rootField = false;
  *field = nameInRegistry(name, &rootField);
  FieldRegistry* reg = rootField ? host_.root : host_.state;
  if (!reg || !reg->has(*field)) {
    *error = "no field '" + name + "'";
    return nullptr;
  }
  return reg;
}

bool ScriptDriver::setField(const Words& w, const std::string& rest, std::string* error) {
  // With exceptions off, bad JSON comes back as a discarded value, which the next check turns into
  // an ordinary error.
  nlohmann::json v = nlohmann::json::parse(rest, nullptr, false);
  if (v.is_discarded()) {
    *error = "set: '" + rest + "' is not a JSON value";
    return false;
  }
  const std::string& name = w[1];
  std::string field;
  FieldRegistry* reg = fieldOf(name, &field, error);
  if (!reg) return false;
  // The field is known to exist by now, so false means the value does not fit it, such as 1.5 for
  // a bound int.
  if (!reg->set(field, v)) {
    *error = "field '" + name + "' cannot hold " + v.dump();
    return false;
  }
  return true;
}

bool ScriptDriver::getField(const Words& w, const std::string&, std::string* error) {
  const std::string& name = w[1];
  std::string field;
  FieldRegistry* reg = fieldOf(name, &field, error);
  if (!reg) return false;
  // The registry returns plain json, converted here to the ordered kind that replies are built
  // from.
  reply({{"reply", "get"}, {"name", name}, {"value", json(reg->get(field))}});
  return true;
}

json ScriptDriver::treeOf(const Clip& c) const {
  Rect b = c.bounds();
  // Made an array from the start so that a clip without children shows [] and not null.
  json children = json::array();
  for (size_t i = 0; i < c.numChildren(); ++i) children.push_back(treeOf(*c.childAt(i)));
  json node = {{"name", c.name()},
               {"class", c.className()},
               {"state", c.currentFrame()},
               {"label", c.currentLabel()},
               {"visible", c.visible()},
               {"bounds", {b.x, b.y, b.w, b.h}},
               {"clickable", c.buttonMode()},
               // Off when the clip's pointer input is switched off for itself or for its children.
               {"input", c.mouseEnabled() && c.mouseChildren()},
               {"children", children}};
  if (c.isText()) node["text"] = c.text();
  return node;
}

// Gives null for an unknown name instead of an error, so a caller cannot tell that from a field
// whose value is null.
nlohmann::json readField(const FieldRegistry& state, const FieldRegistry& root, const std::string& name) {
  bool rootField = false;
  const std::string field = nameInRegistry(name, &rootField);
  const FieldRegistry& reg = rootField ? root : state;
  return reg.has(field) ? reg.get(field) : nlohmann::json();
}

}  // namespace bg
