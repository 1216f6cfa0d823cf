#pragma once
// A frame of the splash's animation as the window draws it, shared by the desktop's BM_SplashFrame
// (bench/window_bench.cpp) and the browser's splash_frame_web (bench/web/splash_frame_web.cpp): the game
// runs headless up to the splash's animation, then each frame advances the clock by one clip tick and
// draws the changed rectangles on a renderer of the caller's.
#include <memory>
#include <sstream>
#include <string>

#include "app/bramblegate_game.h"
#include "platform/host/host.h"
#include "platform/render/renderer.h"
#include "state/my_var.h"

namespace bg::bench {

/// The splash rests 5 s, then animates for about 9 s: half a second into the animation.
inline constexpr const char* kToSplashAnimation = "wait 5500\n";
/// Frames drawn before timing, and frames a timed run (well inside the animation).
inline constexpr int kSplashWarmupFrames = 15;
inline constexpr int kSplashFramesPerRun = 60;

/// The game on its splash, ready to draw frames.
class SplashScene {
 public:
  /// Runs the game from `opt` (made headless here) to the splash's animation; `error` says why not.
  explicit SplashScene(HostOptions opt) {
    opt.headless = true;
    opt.script.push_back('-');  // standard input (a one-letter literal here trips a false -Wrestrict of GCC 12)
    host_ = std::make_unique<Host>(std::move(opt), HostSettings{});
    std::istringstream script(kToSplashAnimation);
    if (host_->runScript(game_, script, out_) != 0) error = "the game did not reach its splash: " + out_.str();
    game_.activate();  // the script's end sent the game to the background; the player is back
  }
  ~SplashScene() {
    host_.reset();
    MyVar::so.reset();
  }
  SplashScene(const SplashScene&) = delete;
  SplashScene& operator=(const SplashScene&) = delete;

  /// One frame: the clock advanced by a clip tick, the changed rectangles drawn and shown.
  void frame(Renderer& r) {
    host_->scheduler().advanceBy(1000000 / host_->scheduler().rate());
    r.draw(host_->stage());
  }
  Stage& stage() { return host_->stage(); }

  std::string error;

 private:
  BramblegateGame game_;
  std::ostringstream out_;  // the driver's events, which go on as the frames run (declared before the host)
  std::unique_ptr<Host> host_;
};

}  // namespace bg::bench
