#pragma once
// Ads: the root controller. It is the root view itself (the ten screens are its labelled states) and owns
// every screen-level child. It owns one part per subsystem, each in its own folder and each owning, resetting,
// registering and saving its own fields: the play clock (clock/), scene navigation (scenes/), the save record
// (state/), the service layer, the advert pacing and the walkthrough hint (services/), the inventory
// (inventory/); it hands each part the other parts that part calls in its constructor. The game's clips reach
// the root through `GameRoot` (state/game_root.h) and the parts through `Shell` (state/shell.h), never
// through this header. The shell's own work (start-up, the screens, the once-only game set-up, lifecycle, input
// blocking) lives here.
#include <memory>
#include <string>

#include "app/save_notice.h"
#include "clock/play_clock.h"
#include "inventory/inventory_strip.h"
#include "platform/clip/clip.h"
#include "platform/host/host.h"
#include "platform/store/kv_store.h"
#include "scenes/scene_navigation.h"
#include "services/ad_pacing.h"
#include "services/service_layer.h"
#include "services/walkthrough_hint.h"
#include "state/game_data.h"
#include "state/save_record.h"
#include "state/shell.h"

namespace bg {

class Ads;

/// The root controller of the tree `clip` belongs to, or nullptr when its root is not one.
Ads* rootAds(const Clip& clip);

class Ads final : public Clip, public Shell {
 public:
  /// Code class name of the root view in the assets.
  static constexpr const char* kCode = "Ads";

  Ads(const ClipClass& cls, Stage& stage, Host& host);

  Host& host() { return *host_; }
  /// The save record, for the benchmarks and tests that write and read it directly.
  SaveRecord& record() { return record_; }
  /// The advert pacing and network watch, for the shell's clips.
  /// The play clock, pause and sound switch, for the shell's clips.
  PlayClock& clock() { return clock_; }
  /// The scenes, arrows and close-ups, for the tests.
  SceneNavigation& scenes() { return scenes_; }
  /// The inventory strip, the take animation, the examine panel and the drag, for the tests.
  InventoryStrip& inventory() { return inventory_; }
  AdPacing& pacing() { return pacing_; }
  /// The advert, push and rating service layer, for the shell's clips.
  ServiceLayer& serviceLayer() { return services_; }
  /// The walkthrough hint and the video advert events, for the shell's clips.
  WalkthroughHint& hint() { return hint_; }
  /// Screen-level child by instance name (nullptr while its screen is not shown).
  Clip* screenChild(const std::string& name) const { return child(name); }
  /// Registers the root fields with the script driver ("Ads.NAME"): the shell's, then each part's.
  void registerFields(FieldRegistry& root);

  // --- fields of the shell
  bool once = false;           // the once-only game set-up has run
  bool gametimeStart = false;  // the player is in the game
  bool gameStatus = false;     // the game has been completed (final page shown)
  bool timedeactive = false;   // the app went to the background during play
  bool adFree = false;         // the stored ad-free setting
  /// The processor architecture the platform reports ("ARM", "x86", ...).
  std::string cpuArchitecture;

  // --- what clips (state/game_root.h) and parts (state/shell.h) may ask of the root
  void EnabledFunc() override;
  void DisabledFunc() override;
  void subtakeInv(int id) override { inventory_.subtakeInv(id); }
  void removeForGood(int id) override { inventory_.removeForGood(id); }
  Clip* icon(int id) override { return inventory_.icon(id); }
  void countedTextFun(int id) override { inventory_.countedTextFun(id); }
  void countedStartFun1(int id) override { inventory_.countedStartFun1(id); }
  void FlowerAddTakeFun() override { inventory_.FlowerAddTakeFun(); }
  void ScissorsFun() override { inventory_.ScissorsFun(); }
  void KettleFun() override { inventory_.KettleFun(); }
  void ForkFun() override { inventory_.ForkFun(); }
  void HammerFun() override { inventory_.HammerFun(); }
  void LensFun() override { inventory_.LensFun(); }
  void BtnVisible_Fun() override { scenes_.BtnVisible_Fun(); }
  void hideArrows() override { scenes_.hideArrows(); }
  void playSound(const std::string& name) override { clock_.playSound(name); }
  Scheduler& scheduler() override { return host_->scheduler(); }
  void finishGame() override;
  Clip& view() override { return *this; }
  void gotoScreen(const std::string& label) override { gotoAndStop(label); }
  void coomonfunscalls() override;
  /// The player enters the game (Next, Continue): from now the play clock, the pacing and the banner may run.
  void startPlay() { gametimeStart = true; }
  bool inGame() const override { return gametimeStart; }
  bool inBackground() const override { return timedeactive; }
  bool gameFinished() const override { return gameStatus; }
  bool setUpDone() const override { return once; }
  bool isAdFree() const override { return adFree; }
  SoundPlayer& sound() override { return host_->sound(); }
  Services& platformServices() override { return host_->services(); }
  const LogFn& log() const override { return host_->log(); }
  NetworkInfo& network() override { return host_->network(); }
  LinkOpener& links() override { return host_->links(); }
  void wireWalkButton() override;

  // --- operations of the shell
  /// Play on the menu.
  void playNow1(const PointerEvent& e);
  /// Continue on the menu: restores the record and enters its screen; nothing unless the record offers
  /// Continue.
  void loadbtn_fun(const PointerEvent& e);
  /// Next on the instructions page.
  void nxtpage(const PointerEvent& e);
  /// Play again on the final page.
  void playNow(const PointerEvent& e);
  /// Resets the root's run-time fields for a new game: the shell's and each part's.
  void resetvaribl();
  /// Lifecycle: application activated / sent to the background, view activated. Keys get no handling:
  /// the back key is left to the platform, whose deactivation saves.
  void handleActivate();
  void handleDeactivate();
  void onResume();

 private:
  using SetupStep = void (*)(Ads&);
  using PressHandler = void (*)(Ads&, const PointerEvent&);
  /// Gives the screen-level child `name` the hand pointer and `fn` as its press handler, keyed `handler`.
  void onPress(const char* name, const char* handler, PressHandler fn);
  static const SetupStep kSetupSteps[];
  static constexpr int kExitDoorFlag = 2;  // KeyHitArr element of the exit door

  void setupNetworkCheck();
  void setupHideNotices();
  void setupOnce();
  void setupControls();
  void setupClearFlags();
  void setupArrows();
  void setupBanner();
  void setupFinishedGame();
  void readAdFree();
  void screenLoader();
  void screenPlaypage();
  void screenInstructions();
  void screenFinal();
  /// Screen 1: the run-time fields of the shell and of each part at their start-up values.
  void setRunTimeDefaults();
  /// The fields of the shell and of the clock, the strip and the pacing, one table in the driver's order.
  PartFields partFields();

  Host* host_;
  std::unique_ptr<KeyValueStore> adFreeStore_;
  PlayClock clock_{host_->scheduler(), host_->sound(), *this, [this] { return inGame() && !inBackground(); }, pacing_};
  SceneNavigation scenes_{*this, [this] { inventory_.RemFun(); }};
  SaveRecord record_{[this] { return once; }, host_->log()};
  ServiceLayer services_{*this, hint_};
  AdPacing pacing_{*this, services_, [this] { return clock_.gametimePause(); }};
  InventoryStrip inventory_{*this, clock_, scenes_};
  WalkthroughHint hint_{*this, services_};
  SaveNotice saveNotice_{stage()};
};

}  // namespace bg
