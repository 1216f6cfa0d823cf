#pragma once
// The real root controller and the shipped strip, carried picture and icons, around fixture scenes whose
// close-ups all share one layout (tests/fixtures/inventory/clips/inventory_world.json), on the virtual
// clock. Every scene container holds mv1..mv39; an opened close-up shows, in view coordinates:
//
//   box1 (InvView, labels a1..a9)   mchit1 at 80,60        flower1..3, piece1, piece2 hidden
//     eggbox / grapesbox / carrotbox (InvBox, a1..a3) at 60,300 / 300,300 / 540,300, mchit1 at their
//     origin, units egg1..3, grapes1..2, carrot1..3 hidden
//   mchit1 (the close-up's own, as on the doors) at 320,60
//   hammer1..4 (InvPeg, a1..a3) at 430,40 / 560,40 / 430,170 / 560,170, mchit1 at their origin
//
// Every target is 48x48; the carried picture is 96x96 centred on the pointer. The panel (InvPanel) holds
// the same InvView as `box1` in each of its states 2..5, and `btn` at 600,400. The views' code class
// records the feeding-box calls made on it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/ads.h"
#include "app/bramblegate_game.h"
#include "inventory/feeding_view.h"
#include "platform/host/host.h"
#include "state/my_var.h"

namespace bg::test {

/// The fixture views' code class: a plain clip that records the feeding-box operations called on it.
class RecordingView final : public Clip, public FeedingView {
 public:
  using Clip::Clip;
  void RemoveListenerFun() override { calls.push_back("RemoveListenerFun"); }
  void eggboxFun() override { calls.push_back("eggboxFun"); }
  void grapesboxFun() override { calls.push_back("grapesboxFun"); }
  void carrotboxFun() override { calls.push_back("carrotboxFun"); }
  std::vector<std::string> calls;
};

/// The game with the fixture's code class added.
class WorldGame final : public Game {
 public:
  void registerClasses(CodeClasses& code, Host& host) override {
    game.registerClasses(code, host);
    code.add("InvFeedingView",
             [](const ClipClass& cls, Stage& st) { return std::make_unique<RecordingView>(cls, st); });
  }
  void registerFields(FieldRegistry& state, FieldRegistry& root) override { game.registerFields(state, root); }
  void activate() override { game.activate(); }
  void deactivate() override { game.deactivate(); }
  void coveredByAdvert(bool covered) override { game.coveredByAdvert(covered); }
  void quitting() override {}
  BramblegateGame game;
};

class InventoryWorld {
 public:
  /// Builds the asset folder and the game, and enters screen "main" with the strip registered.
  InventoryWorld() {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/bg-inv-XXXXXX";
    dir_ = mkdtemp(tmpl);
    fs::path real = BG_ASSET_DIR, fixture = BG_FIXTURE_DIR "/inventory", assets = dir_ / "assets";
    fs::create_directories(assets / "clips");
    fs::create_directories(assets / "art");
    for (const char* sub : {"fonts", "sounds"}) fs::create_directory_symlink(real / sub, assets / sub);
    for (const auto& e : fs::directory_iterator(real / "clips")) {
      std::string n = e.path().filename();
      if (n != "root.json" && n != "stage.json") fs::create_symlink(e.path(), assets / "clips" / n);
    }
    for (const fs::path& from : {real / "art", fixture / "art"})
      for (const auto& e : fs::directory_iterator(from))
        fs::create_symlink(e.path(), assets / "art" / e.path().filename());
    fs::create_symlink(fixture / "clips" / "inventory_world.json", assets / "clips" / "inventory_world.json");
    nlohmann::json stage = nlohmann::json::parse(std::ifstream(real / "clips" / "stage.json"));
    stage["root"] = "InvWorld";
    std::ofstream(assets / "clips" / "stage.json") << stage.dump();

    MyVar::so.reset();
    MyVar::reset_fun();
    HostOptions opt;
    opt.headless = true;
    opt.script = "-";
    opt.dataDir = (dir_ / "data").string();
    opt.assetDir = assets.string();
    host_ = std::make_unique<Host>(opt, gameHostSettings());
    std::istringstream none;
    status_ = host_->runScript(game_, none, out_);
    if (status_ == 0) {
      ads().gotoScreen("main");
      ads().inventory().inventrys();
    }
  }
  ~InventoryWorld() {
    host_.reset();
    MyVar::so.reset();
    MyVar::reset_fun();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  InventoryWorld(const InventoryWorld&) = delete;
  InventoryWorld& operator=(const InventoryWorld&) = delete;

  /// 0 when the world was built; the driver's output tells why not.
  int status() const { return status_; }
  std::string output() const { return out_.str(); }
  /// How many sounds have been played so far.
  int sounds() const {
    std::istringstream in(out_.str());
    int n = 0;
    for (std::string l; std::getline(in, l);) n += l.find("\"event\":\"sound\"") != std::string::npos;
    return n;
  }

  Ads& ads() { return *game_.game.ads(); }
  Stage& stage() { return host_->stage(); }
  Host& host() { return *host_; }
  void wait(double ms) { host_->scheduler().advanceBy(Micros(ms * kMicrosPerMs)); }
  Micros now() { return host_->scheduler().now(); }

  /// The clip at dot path `path` from the root, or nullptr.
  Clip* find(const std::string& path) { return stage().find(path); }
  Clip& called() { return *ads().child("called"); }
  Clip& panel() { return *ads().child("panel"); }
  Clip& icon(int id) { return *ads().icon(id); }
  /// Centre of a clip's bounds in view coordinates.
  static Point centre(const Clip& c) { return c.bounds().center(); }

  /// Shows the scene `label` (its container built afresh, nothing open).
  void enter(const std::string& label) {
    MyVar::downPressed = false;
    MyVar::TopCount = 0;
    if (ads().currentLabel() == label) ads().gotoScreen(label == "main" ? "f1" : "main");
    ads().gotoScreen(label);
  }
  /// Opens close-up k of the scene shown now, as a tap on it would.
  Clip& open(int k) {
    Clip* container = nullptr;
    for (size_t i = 0; i < ads().numChildren() && !container; ++i) {
      Clip* c = ads().childAt(i);
      if (c->name().rfind("Clip", 0) == 0) container = c;
    }
    Clip& mv = *container->child("mv" + std::to_string(k));
    ads().scenes().showZoomed(mv, k);
    MyVar::TopCount = k;
    MyVar::downPressed = true;
    return mv;
  }
  /// The strip holds `ids`, in that order, laid out on their slots; every other icon is out of the strip.
  void hold(const std::vector<int>& ids) {
    for (int k = 1; k <= item::kCount; ++k) icon(k).setX(InventoryStrip::kUsedIconX);
    ads().inventory().array = ids;
    ads().inventory().layOutStripFull();
  }
  /// Presses the icon of `id` and moves there (the drag starts); false if the icon is absent.
  bool press(int id) {
    Clip* ic = ads().icon(id);
    if (!ic) return false;
    Point p = centre(*ic);
    stage().pointerMove(p);
    stage().pointerDown(p);
    stage().collect();
    return true;
  }
  /// Moves the pointer to `to` and releases there.
  void release(Point to) {
    stage().pointerMove(to);
    stage().pointerUp(to);
    stage().collect();
  }
  /// Presses the icon of `id`, drags it to `to` and releases.
  bool drop(int id, Point to) {
    if (!press(id)) return false;
    release(to);
    return true;
  }
  /// Lets every fly-back, guard and tween run out.
  void settle() { wait(1000); }

 private:
  std::filesystem::path dir_;
  WorldGame game_;
  std::unique_ptr<Host> host_;
  std::ostringstream out_;
  int status_ = -1;
};

}  // namespace bg::test
