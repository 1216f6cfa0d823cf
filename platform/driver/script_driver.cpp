#include "platform/driver/script_driver.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

namespace bg {

// Replies keep their members in the order written: "reply" first, then the fields in registration order.
using json = nlohmann::ordered_json;

namespace {

constexpr int kDefaultDragSteps = 10;
constexpr int kMaxDragSteps = 10000;
constexpr double kMaxWaitMs = 24.0 * 3600 * 1000;  // one virtual day per command is plenty
const char* kRootPrefix = "Ads.";

bool parseNumber(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = s.data() + s.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e && std::isfinite(out);
}

bool parseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

}  // namespace

ScriptDriver::ScriptDriver(DriverHost host, std::ostream& out) : host_(std::move(host)), out_(out) {}

void ScriptDriver::event(const nlohmann::json& e) { out_ << e.dump(-1, ' ', false, json::error_handler_t::replace) << '\n'; }

void ScriptDriver::reply(const json& j) { out_ << j.dump(-1, ' ', false, json::error_handler_t::replace) << '\n'; }

int ScriptDriver::run(std::istream& in) {
  std::string line;
  int n = 0;
  while (!quit_ && std::getline(in, line)) runLine(line, ++n);
  out_.flush();
  return failed_ ? 1 : 0;
}

bool ScriptDriver::runLine(const std::string& raw, int number) {
  std::string line = raw.substr(0, raw.find('#'));
  auto words = split(line);
  if (words.empty()) return true;
  // `set` takes the rest of the line as one JSON value, spaces and all.
  std::string rest;
  if (words.size() > 2) {
    size_t at = line.find(words[1]);
    at = line.find_first_not_of(" \t", at + words[1].size());
    if (at != std::string::npos) rest = line.substr(at);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
  }
  std::string error;
  bool ok = command(words, rest, &error);
  if (host_.stage) host_.stage->collect();
  if (!ok) {
    failed_ = true;
    reply({{"error", error}, {"line", number}});
  }
  out_.flush();
  return ok;
}

bool ScriptDriver::command(const std::vector<std::string>& w, const std::string& rest, std::string* error) {
  const std::string& c = w[0];
  auto arity = [&](size_t lo, size_t hi) {
    if (w.size() - 1 < lo || w.size() - 1 > hi) {
      *error = "'" + c + "' takes " + (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
               " argument" + (hi == 1 ? "" : "s");
      return false;
    }
    return true;
  };
  if (c == "wait") {
    if (!arity(1, 1)) return false;
    double ms;
    if (!parseNumber(w[1], ms) || ms < 0 || ms > kMaxWaitMs) {
      *error = "wait needs milliseconds from 0 to " + std::to_string(int64_t(kMaxWaitMs)) + ", not '" + w[1] + "'";
      return false;
    }
    host_.scheduler->advanceBy(Micros(std::llround(ms * kMicrosPerMs)));
    return true;
  }
  if (c == "press" || c == "move" || c == "release") return arity(2, 2) && pointer(w, error);
  if (c == "tap") return arity(1, 1) && tap(w, error);
  if (c == "drag") return arity(2, 3) && drag(w, error);
  if (c == "deactivate" || c == "activate") {
    if (!arity(0, 0)) return false;
    auto& fn = c == "activate" ? host_.activate : host_.deactivate;
    if (fn) fn();
    return true;
  }
  if (c == "network") {
    if (!arity(1, 1)) return false;
    if (w[1] != "up" && w[1] != "down") {
      *error = "network takes 'up' or 'down', not '" + w[1] + "'";
      return false;
    }
    if (host_.network) host_.network(w[1] == "up");
    return true;
  }
  if (c == "service") {
    if (w.size() < 2) {
      *error = "service needs a service event";
      return false;
    }
    if (!host_.service) {
      *error = "no simulated services in this run";
      return false;
    }
    return host_.service(std::vector<std::string>(w.begin() + 1, w.end()), error);
  }
  if (c == "set") return setField(w, rest, error);
  if (c == "get") return arity(1, 1) && getField(w, error);
  if (c == "dump") {
    if (!arity(0, 0)) return false;
    Clip* root = host_.stage->root();
    reply({{"reply", "dump"},
           {"screen", root ? root->currentFrame() : 0},
           {"label", root ? root->currentLabel() : ""},
           {"state", host_.state ? host_.state->dump() : json::object()},
           {"root", host_.root ? host_.root->dump() : json::object()}});
    return true;
  }
  if (c == "tree") {
    if (!arity(0, 1)) return false;
    const Clip* at = host_.stage->root();
    if (w.size() == 2) {
      at = host_.stage->find(w[1], error);
      if (!at) return false;
    }
    if (!at) {
      *error = "no root view";
      return false;
    }
    reply({{"reply", "tree"}, {"tree", tree(*at)}});
    return true;
  }
  if (c == "screenshot") {
    if (!arity(1, 1)) return false;
    if (!host_.screenshot || !host_.screenshot(w[1], error)) {
      if (error->empty()) *error = "screenshots are not available";
      return false;
    }
    reply({{"reply", "screenshot"}, {"file", w[1]}});
    return true;
  }
  if (c == "quit") {
    if (!arity(0, 0)) return false;
    quit_ = true;
    if (host_.quit) host_.quit();
    return true;
  }
  *error = "unknown command '" + c + "'";
  return false;
}

bool ScriptDriver::pointer(const std::vector<std::string>& w, std::string* error) {
  double x, y;
  if (!parseNumber(w[1], x) || !parseNumber(w[2], y)) {
    *error = w[0] + " needs two numbers, not '" + w[1] + " " + w[2] + "'";
    return false;
  }
  Stage& s = *host_.stage;
  if (w[0] == "press") s.pointerDown({x, y});
  else if (w[0] == "move") s.pointerMove({x, y});
  else s.pointerUp({x, y});
  return true;
}

Clip* ScriptDriver::visibleClip(const std::string& path, std::string* error) const {
  Clip* c = host_.stage->find(path, error);
  if (!c) return nullptr;
  if (!c->shown()) {
    *error = "clip '" + path + "' is hidden";
    return nullptr;
  }
  if (c->bounds().empty()) {
    *error = "clip '" + path + "' shows nothing";
    return nullptr;
  }
  return c;
}

bool ScriptDriver::tap(const std::vector<std::string>& w, std::string* error) {
  Clip* c = visibleClip(w[1], error);
  if (!c) return false;
  Point p = c->bounds().center();
  host_.stage->pointerMove(p);
  host_.stage->pointerDown(p);
  host_.stage->pointerUp(p);
  return true;
}

bool ScriptDriver::drag(const std::vector<std::string>& w, std::string* error) {
  int steps = kDefaultDragSteps;
  if (w.size() == 4 && (!parseInt(w[3], steps) || steps < 1 || steps > kMaxDragSteps)) {
    *error = "drag steps must be a whole number from 1 to " + std::to_string(kMaxDragSteps) + ", not '" + w[3] + "'";
    return false;
  }
  Clip* from = visibleClip(w[1], error);
  if (!from) return false;
  Point a = from->bounds().center();
  Clip* to = visibleClip(w[2], error);
  if (!to) return false;
  Point b = to->bounds().center();
  Stage& s = *host_.stage;
  s.pointerMove(a);
  s.pointerDown(a);
  for (int i = 1; i <= steps; ++i) {
    double t = double(i) / steps;
    s.pointerMove({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
  }
  s.pointerUp(b);
  return true;
}

FieldRegistry* ScriptDriver::fieldOf(const std::string& name, std::string* field, std::string* error) const {
  bool rootField = name.starts_with(kRootPrefix);
  FieldRegistry* reg = rootField ? host_.root : host_.state;
  *field = rootField ? name.substr(std::string(kRootPrefix).size()) : name;
  if (!reg || !reg->has(*field)) {
    *error = "no field '" + name + "'";
    return nullptr;
  }
  return reg;
}

bool ScriptDriver::setField(const std::vector<std::string>& w, const std::string& rest, std::string* error) {
  if (w.size() < 3) {
    *error = "set needs a name and a JSON value";
    return false;
  }
  nlohmann::json v = nlohmann::json::parse(rest, nullptr, false);
  if (v.is_discarded()) {
    *error = "set: '" + rest + "' is not a JSON value";
    return false;
  }
  const std::string& name = w[1];
  std::string field;
  FieldRegistry* reg = fieldOf(name, &field, error);
  if (!reg) return false;
  if (!reg->set(field, v)) {
    *error = "field '" + name + "' cannot hold " + v.dump();
    return false;
  }
  return true;
}

bool ScriptDriver::getField(const std::vector<std::string>& w, std::string* error) {
  const std::string& name = w[1];
  std::string field;
  FieldRegistry* reg = fieldOf(name, &field, error);
  if (!reg) return false;
  reply({{"reply", "get"}, {"name", name}, {"value", json(reg->get(field))}});
  return true;
}

json ScriptDriver::tree(const Clip& c) const {
  Rect b = c.bounds();
  json children = json::array();
  for (size_t i = 0; i < c.numChildren(); ++i) children.push_back(tree(*c.childAt(i)));
  json node = {{"name", c.name()},
               {"class", c.className()},
               {"state", c.currentFrame()},
               {"label", c.currentLabel()},
               {"visible", c.visible()},
               {"bounds", {b.x, b.y, b.w, b.h}},
               {"clickable", c.buttonMode()},
               {"children", children}};
  if (c.isText()) node["text"] = c.text();
  return node;
}

}  // namespace bg
