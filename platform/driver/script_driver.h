#pragma once
// The headless script driver: one command a line in, one JSON object a line out. It plays the game through
// the same input path as the window (stage pointer events) on the virtual clock.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/clip/stage.h"
#include "platform/driver/field_registry.h"

namespace bg {

/// What the driver reaches of the running program.
struct DriverHost {
  Stage* stage = nullptr;
  Scheduler* scheduler = nullptr;
  FieldRegistry* state = nullptr;  // fields read and written by bare name
  FieldRegistry* root = nullptr;   // fields read and written as "Ads.NAME"
  std::function<void()> activate, deactivate;
  /// Ends the program as the player would; the driver stops reading after it.
  std::function<void()> quit;
  /// Whether the program itself asked to end (for example the game's quit button); the driver then stops
  /// reading, as the window would close.
  std::function<bool()> ended;
  std::function<void(bool up)> network;
  /// `service WORDS...`: false with `error` set for words the services do not know.
  std::function<bool(const std::vector<std::string>&, std::string*)> service;
  /// Draws the view and writes a PNG; false with `error` set on failure.
  std::function<bool(const std::string&, std::string*)> screenshot;
};

/// The value of the field `name` as the driver's `get` names it (the root's fields behind their prefix), or
/// a null JSON when there is no such field.
nlohmann::json readField(const FieldRegistry& state, const FieldRegistry& root, const std::string& name);

/// Whether `p` lies inside the design view, the only place a pointer can be.
bool inView(const Stage& stage, Point p);
/// The clip at `path` if a player can touch it: shown, drawing something, its centre inside the view; else
/// nullptr with `error` saying why.
Clip* reachableClip(const Stage& stage, const std::string& path, std::string* error);

class ScriptDriver {
 public:
  ScriptDriver(DriverHost host, std::ostream& out);

  /// Writes one event line, e.g. {"event":"log","text":...}.
  void event(const nlohmann::json& e);
  /// Runs one script line (numbered from 1); false when the line was an error.
  bool runLine(const std::string& line, int number);
  /// Runs every line of `in` until its end, `quit` or the program's own end. Returns the exit status: 0, or 1
  /// after any error.
  int run(std::istream& in);
  bool quitRequested() const { return quit_; }
  /// Whether any line so far was an error.
  bool failed() const { return failed_; }

 private:
  using Words = std::vector<std::string>;
  /// A command's handler: the line's words (the command first) and, for `set`, the rest of the line.
  using Run = bool (ScriptDriver::*)(const Words& w, const std::string& rest, std::string* error);
  /// One row of the command table.
  struct Command {
    const char* name;
    size_t minArgs, maxArgs;
    Run run;
  };
  static constexpr size_t kAnyCount = SIZE_MAX;
  static const Command kCommands[];

  bool command(const Words& w, const std::string& rest, std::string* error);
  bool wait(const Words& w, const std::string& rest, std::string* error);
  bool pointer(const Words& w, const std::string& rest, std::string* error);
  bool tap(const Words& w, const std::string& rest, std::string* error);
  bool drag(const Words& w, const std::string& rest, std::string* error);
  bool lifecycle(const Words& w, const std::string& rest, std::string* error);
  bool network(const Words& w, const std::string& rest, std::string* error);
  bool service(const Words& w, const std::string& rest, std::string* error);
  bool setField(const Words& w, const std::string& rest, std::string* error);
  bool getField(const Words& w, const std::string& rest, std::string* error);
  bool dump(const Words& w, const std::string& rest, std::string* error);
  bool tree(const Words& w, const std::string& rest, std::string* error);
  bool screenshot(const Words& w, const std::string& rest, std::string* error);
  bool quit(const Words& w, const std::string& rest, std::string* error);
  /// The registry of `name` ("Ads.X" the root's, else the state's) and the field's name in it, or nullptr.
  FieldRegistry* fieldOf(const std::string& name, std::string* field, std::string* error) const;
  nlohmann::ordered_json treeOf(const Clip& c) const;
  void reply(const nlohmann::ordered_json& j);

  DriverHost host_;
  std::ostream& out_;
  bool quit_ = false;
  bool failed_ = false;
};

}  // namespace bg
