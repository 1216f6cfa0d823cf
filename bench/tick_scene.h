#pragma once
// The scene of the tick benchmark, shared by the desktop's Google Benchmark program (render_bench.cpp) and
// the browser's program (web/tick_bench_web.cpp): 200 clips with pictures over a full-view backdrop on a
// stage at 800x480, 20 of them always tweening. The pictures come from a loader the program gives: the SVG
// fixture art on the desktop, its pre-rasterised PNGs in the browser.
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/clip/stage.h"
#include "platform/render/picture.h"
#include "platform/render/renderer.h"

namespace bg::bench {

inline constexpr int kViewW = 800, kViewH = 480;
inline constexpr int kClips = 200;
inline constexpr int kTweening = 20;
inline constexpr int kColumns = 20;
inline constexpr double kSpacingX = 40, kSpacingY = 45;
inline constexpr double kTweenMs = 700;
inline constexpr double kTweenReach = 30;

/// Loads the fixture picture `file` (a name of tests/fixtures/art); nullptr with `error` on failure.
using PictureLoader = std::function<std::shared_ptr<Picture>(const std::string& file, std::string* error)>;

/// Clip classes of one fixture picture each, on a stage over an empty asset folder of its own.
struct PictureScene {
  std::vector<std::unique_ptr<ClipClass>> classes;
  std::filesystem::path dir;
  CodeClasses code;
  AssetLibrary assets;
  std::unique_ptr<Scheduler> scheduler;
  std::unique_ptr<Stage> stage;
  PictureLoader loader;
  bool ok = true;
  /// The first fault met (a picture that did not load, the asset folder), for the program to report.
  std::string error;

  explicit PictureScene(PictureLoader load) : loader(std::move(load)) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "bg-render-bench-XXXXXX").string();
    std::error_code ec;
    ok = mkdtemp(tmpl.data()) != nullptr && fs::create_directory(fs::path(tmpl) / "clips", ec);
    dir = tmpl;
    ok = ok && assets.load(dir.string(), code, nullptr);
    if (!ok) error = "cannot make an empty asset folder in " + dir.string();
    scheduler = std::make_unique<Scheduler>(assets.settings().rate);
    stage = std::make_unique<Stage>(assets, *scheduler);
    stage->buildRoot();
  }
  ~PictureScene() {
    stage.reset();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  PictureScene(const PictureScene&) = delete;
  PictureScene& operator=(const PictureScene&) = delete;

  /// A clip class drawing the picture `file`; nullptr (and `ok` false) when it does not load.
  const ClipClass* pictureClass(const std::string& file) {
    std::string why;
    auto pic = loader(file, &why);
    if (!pic) {
      if (ok) error = file + ": " + why;
      ok = false;
      return nullptr;
    }
    auto cls = std::make_unique<ClipClass>();
    cls->name = file;
    ArtDef art;
    art.file = file;
    art.picture = pic;
    cls->art.push_back(art);
    classes.push_back(std::move(cls));
    return classes.back().get();
  }
  /// A clip of `cls` added to the root at (x, y); nullptr when `cls` is.
  Clip* add(const ClipClass* cls, double x, double y) {
    if (!cls) return nullptr;
    std::string name = std::to_string(stage->root()->numChildren());
    name.insert(name.begin(), 'c');  // not "c" + ...: that trips a false -Wrestrict of GCC 12
    auto c = stage->build(*cls, name);
    c->setPos(x, y);
    return stage->root()->addChild(std::move(c));
  }
};

/// Sends `c` back and forth for ever, one tween after another.
inline void swing(Scheduler& s, Clip& c, double fromX, bool out) {
  s.tween(c, TweenTo{out ? fromX + kTweenReach : fromX, {}, {}, {}}, kTweenMs, Ease::Default,
          [&s, &c, fromX, out] { swing(s, c, fromX, !out); });
}

/// The 200-clip scene, drawn once by `renderer` as the first frame of a scene is (every picture
/// rasterised), with partial redraw on as the window draws. False when a picture did not load.
inline bool buildTickScene(PictureScene& scene, Renderer& renderer) {
  const ClipClass* backdrop = scene.pictureClass("backdrop.svg");
  const ClipClass* kinds[] = {scene.pictureClass("corner_bl.svg"), scene.pictureClass("corner_tr.svg"),
                              scene.pictureClass("red.svg"), scene.pictureClass("block.svg")};
  if (!scene.ok) return false;
  scene.add(backdrop, 0, 0);
  for (int i = 0; i < kClips; ++i) {
    double x = (i % kColumns) * kSpacingX, y = (i / kColumns) * kSpacingY;
    Clip* c = scene.add(kinds[i % std::size(kinds)], x, y);
    if (c && c->clipClass().name == "block.svg") c->setScale(0.4);
    if (c && i % (kClips / kTweening) == 0) swing(*scene.scheduler, *c, x, true);
  }
  renderer.setPartialRedraw(true);
  renderer.draw(*scene.stage);
  return true;
}

}  // namespace bg::bench
