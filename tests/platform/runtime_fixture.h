#pragma once
// A stage built from tests/fixtures/runtime on a virtual clock. Its code class "Recorder" writes
// "name:state" to `log` each time a clip shows a state, then runs `hook` if one is set.
//
//   root (Root: one, two, three)
//   ├── box   (Box, 10 states, labels a1 a3 a5 a9) at 100,100, states 1-2, a 50x50 square
//   │   └── inner (Dot 10x10) at 20,20
//   ├── late  (Box) at 300,100, states 2-3
//   ├── ring  (Ring: a 60x60 frame, 10 wide, hollow) at 500,300
//   └── anim  (Anim: 5 states, plays on build; child mover keyed x 0 -> 40, hidden at 5)
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clip/stage.h"

namespace bg::test {

struct RuntimeFixture {
  std::vector<std::string> log;
  std::function<void(Clip&, int)> hook;
  CodeClasses code;
  AssetLibrary assets;
  std::unique_ptr<Scheduler> scheduler;
  std::unique_ptr<Stage> stage;

  explicit RuntimeFixture(bool buildRoot = true) {
    code.add("Recorder", [this](const ClipClass& cls, Stage& st) {
      auto c = std::make_unique<Clip>(cls, st);
      Clip* raw = c.get();
      for (int s = 1; s <= cls.states; ++s) {
        raw->addFrameScript(s, [this, raw, s] {
          log.push_back(raw->name() + ":" + std::to_string(s));
          if (hook) hook(*raw, s);
        });
      }
      return c;
    });
    AssetError err;
    if (!assets.load(BG_FIXTURE_DIR "/runtime", code, &err)) ADD_FAILURE() << err.text();
    scheduler = std::make_unique<Scheduler>(assets.settings().rate);
    stage = std::make_unique<Stage>(assets, *scheduler);
    if (buildRoot) stage->buildRoot();
  }

  Clip& at(const std::string& path) {
    std::string why;
    Clip* c = stage->find(path, &why);
    if (!c) {
      ADD_FAILURE() << why;
      return *stage->root();
    }
    return *c;
  }
  void advanceMs(double ms) { scheduler->advanceBy(Micros(ms * kMicrosPerMs)); }
};

}  // namespace bg::test
