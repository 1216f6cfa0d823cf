#pragma once
// Runs the real game headless, in-process, on the shipped assets: a script in, its JSON lines out, and
// the root controller at hand afterwards. Each harness has a data folder of its own (kept across runs of
// the same harness, so a second run continues what the first saved).
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/ads.h"
#include "app/bramblegate_game.h"
#include "platform/driver/script_driver.h"
#include "platform/host/host.h"
#include "state/my_var.h"

namespace bg::test {

class GameHarness {
 public:
  /// Milliseconds from start until the loader has brought the menu (5 s wait + 273 states at 30 a second).
  static constexpr int kSplashMs = 5000 + 273 * 1000 / 30 + 100;

  explicit GameHarness(ServiceMode services = ServiceMode::Simulated) : services_(services) {
    char tmpl[] = "/tmp/bg-game-XXXXXX";
    dataDir_ = mkdtemp(tmpl);
  }
  ~GameHarness() {
    host_.reset();
    MyVar::so.reset();
    MyVar::reset_fun();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  /// Starts a fresh process-like run (state store back to defaults) and plays `script`; returns the exit
  /// status. The previous run, if any, ends first as the process would (its game is saved if in play).
  int run(const std::string& script) {
    host_.reset();
    MyVar::so.reset();
    MyVar::reset_fun();
    game_ = std::make_unique<BramblegateGame>();
    HostOptions opt;
    opt.headless = true;
    opt.script = "-";
    opt.dataDir = dataDir_;
    opt.services = services_;
    host_ = std::make_unique<Host>(opt, gameHostSettings());
    out_.str("");
    std::istringstream in(script);
    return host_->runScript(*game_, in, out_);
  }

  /// Every JSON line written so far by the current run.
  std::vector<nlohmann::json> lines() const {
    std::vector<nlohmann::json> v;
    std::istringstream in(out_.str());
    for (std::string l; std::getline(in, l);) v.push_back(nlohmann::json::parse(l, nullptr, false));
    return v;
  }
  /// The texts of the log events, in order.
  std::vector<std::string> logs() const {
    std::vector<std::string> v;
    for (const auto& j : lines())
      if (j.value("event", "") == "log") v.push_back(j["text"]);
    return v;
  }
  /// The replies (lines with "reply"), in order.
  std::vector<nlohmann::json> replies() const {
    std::vector<nlohmann::json> v;
    for (const auto& j : lines())
      if (j.contains("reply") || j.contains("error")) v.push_back(j);
    return v;
  }
  std::string output() const { return out_.str(); }

  Ads& ads() { return *game_->ads(); }
  /// The game as the host sees it, for its lifecycle (`activate`, `deactivate`) outside a script.
  BramblegateGame& game() { return *game_; }
  /// Presses and releases at the centre of the clip at `path`, as the driver's `tap` does; false if no player
  /// could touch it (absent, hidden, or outside the view).
  bool tap(const std::string& path) {
    Stage& st = host_->stage();
    std::string why;
    Clip* c = reachableClip(st, path, &why);
    if (!c) return false;
    Point p = c->bounds().center();
    st.pointerMove(p);
    st.pointerDown(p);
    st.pointerUp(p);
    st.collect();
    return true;
  }
  /// Presses the clip at `from`, moves in ten steps to the centre of the clip at `to` and releases there, as
  /// the driver's `drag` does; false if no player could touch either.
  bool drag(const std::string& from, const std::string& to) {
    Stage& st = host_->stage();
    std::string why;
    Clip* a = reachableClip(st, from, &why);
    Clip* b = a ? reachableClip(st, to, &why) : nullptr;
    if (!a || !b) return false;
    Point p = a->bounds().center(), q = b->bounds().center();
    st.pointerMove(p);
    st.pointerDown(p);
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i) st.pointerMove({p.x + (q.x - p.x) * i / kSteps, p.y + (q.y - p.y) * i / kSteps});
    st.pointerUp(q);
    st.collect();
    return true;
  }
  /// Advances the virtual clock.
  void wait(double ms) { host_->scheduler().advanceBy(Micros(ms * kMicrosPerMs)); }
  /// Whether the clip at `path` exists and is shown.
  bool shown(const std::string& path) {
    Clip* c = host_->stage().find(path);
    return c && c->shown();
  }
  Host& host() { return *host_; }
  const std::string& dataDir() const { return dataDir_; }

  /// A script that sits through the splash, closes its interstitial, presses Play and Next and stands in
  /// "main".
  static std::string newGame() {
    return "wait " + std::to_string(kSplashMs) + "\nservice admob close\nwait 0\ntap play_btn\ntap next_btns\n";
  }

 private:
  ServiceMode services_;
  std::string dataDir_;
  std::unique_ptr<BramblegateGame> game_;
  std::unique_ptr<Host> host_;
  std::ostringstream out_;
};

}  // namespace bg::test
