// Fuzz target: lines of the script driver. The input is split into lines (at most kMaxLines) and each is run
// by a fresh driver over the runtime fixture's stage, with fields of every kind the driver reads and writes
// and stand-ins for the lifecycle, network, services and screenshots. A bad line must give an error reply
// naming its line, never crash, hang or leak; every line written must be one JSON object.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clip/assets.h"
#include "platform/clip/stage.h"
#include "platform/driver/field_registry.h"
#include "platform/driver/script_driver.h"

namespace {

constexpr size_t kMaxLines = 8;
constexpr size_t kMaxLineBytes = 4096;

struct Fields {
  bool flag = false;
  int count = 0;
  double number = 1;
  std::string text;
  std::vector<std::string> flags{"", "false", "false"};
  std::vector<int> ids;
  std::vector<double> numbers;

  void bind(bg::FieldRegistry& r) {
    r.bind("flag", flag);
    r.bind("count", count);
    r.bind("number", number);
    r.bind("text", text);
    r.bind("flags", flags);
    r.bind("ids", ids);
    r.bind("numbers", numbers);
  }
};

const bg::AssetLibrary& assets() {
  static const bg::AssetLibrary* lib = [] {
    static bg::CodeClasses code;
    code.add("Recorder", [](const bg::ClipClass& cls, bg::Stage& st) { return std::make_unique<bg::Clip>(cls, st); });
    auto* a = new bg::AssetLibrary();
    bg::AssetError error;
    if (!a->load(BG_FIXTURE_DIR "/runtime", code, &error)) __builtin_trap();
    return a;
  }();
  return *lib;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  std::string all(reinterpret_cast<const char*>(data), size);
  std::istringstream in(all);
  for (std::string l; lines.size() < kMaxLines && std::getline(in, l);) lines.push_back(l.substr(0, kMaxLineBytes));

  bg::Scheduler scheduler(assets().settings().rate);
  bg::Stage stage(assets(), scheduler);
  stage.buildRoot();
  Fields state, root;
  bg::FieldRegistry stateFields, rootFields;
  state.bind(stateFields);
  root.bind(rootFields);
  bool active = true, networkUp = true;
  bg::DriverHost h;
  h.stage = &stage;
  h.scheduler = &scheduler;
  h.state = &stateFields;
  h.root = &rootFields;
  h.activate = [&] { active = true; };
  h.deactivate = [&] { active = false; };
  h.network = [&](bool up) { networkUp = up; };
  h.service = [](const std::vector<std::string>& w, std::string* error) {
    if (w.size() == 2 && w[0] == "admob" && w[1] == "close") return true;
    *error = "unknown service event";
    return false;
  };
  h.screenshot = [](const std::string&, std::string* error) {
    *error = "no screenshots here";
    return false;
  };
  std::ostringstream out;
  bg::ScriptDriver driver(h, out);
  int number = 0;
  for (const std::string& l : lines) {
    if (driver.quitRequested()) break;
    driver.runLine(l, ++number);
  }
  std::istringstream written(out.str());
  for (std::string l; std::getline(written, l);) {
    const nlohmann::json j = nlohmann::json::parse(l, nullptr, false);
    if (!j.is_object()) __builtin_trap();
    if (j.contains("error") && !j["line"].is_number_integer()) __builtin_trap();
  }
  return 0;
}
