// Fuzz target: one clip-definition file. The input is written as clips/fuzz.json beside the runtime
// fixture's classes and the folder is loaded; a file the loader accepts is then built, every class of it
// as a child of the root view, played for two seconds of the clock, hit-tested and drawn into bounds.
// The loader must refuse a bad file with an error, never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/clip/assets.h"
#include "platform/clip/stage.h"

namespace {

namespace fs = std::filesystem;

// Two seconds of the clock, in steps of one clip tick at 30 a second.
constexpr int kTicks = 60;
constexpr double kTickMs = 1000.0 / 30;
// Points of the design view the pointer presses.
constexpr bg::Point kProbes[] = {{10, 10}, {125, 125}, {400, 240}, {530, 330}, {790, 470}};

std::string& assetDir() {
  static std::string dir;
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/bg-fuzz-clips-XXXXXX";
  assetDir() = mkdtemp(tmpl);
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(assetDir(), ec);
  });
  fs::copy(BG_FIXTURE_DIR "/runtime", assetDir(), fs::copy_options::recursive);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(assetDir() + "/clips/fuzz.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  bg::CodeClasses code;
  code.add("Recorder", [](const bg::ClipClass& cls, bg::Stage& st) { return std::make_unique<bg::Clip>(cls, st); });
  bg::AssetLibrary assets;
  bg::AssetError error;
  if (!assets.load(assetDir(), code, &error)) {
    if (error.text().empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  bg::Scheduler scheduler(assets.settings().rate);
  bg::Stage stage(assets, scheduler);
  stage.buildRoot();
  bg::Clip* root = stage.root();
  if (!root) return 0;
  int n = 0;
  for (const auto& [name, cls] : assets.classes()) {
    if (std::unique_ptr<bg::Clip> c = stage.build(name, "f" + std::to_string(n++))) root->addChild(std::move(c));
  }
  for (int i = 0; i < kTicks; ++i) {
    scheduler.advanceBy(bg::Micros(kTickMs * bg::kMicrosPerMs));
    if (i % 10 == 0) {
      for (bg::Point p : kProbes) {
        stage.pointerMove(p);
        stage.pointerDown(p);
        stage.pointerUp(p);
      }
    }
    stage.collect();
  }
  for (size_t i = 0; i < root->numChildren(); ++i) (void)root->childAt(i)->bounds();
  return 0;
}
