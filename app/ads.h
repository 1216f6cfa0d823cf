#pragma once
// Ads: the root controller. It is the root view itself (the ten screens are its labelled states) and owns
// every screen-level child. One class, as every clip calls its operations by name, composed of one part per
// subsystem, each in its own folder: the play clock (clock/), scene navigation (scenes/), the save record
// (state/), the service layer and the advert pacing (services/), the inventory (inventory/). The shell's
// own work (start-up, the screens, the once-only game set-up, lifecycle, input blocking) lives here.
#include <memory>
#include <string>

#include "app/game_root.h"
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

namespace bg {

class Ads;

/// The root controller of the tree `clip` belongs to, or nullptr when its root is not one.
Ads* rootAds(const Clip& clip);

class Ads final : public Clip,
                  public GameRoot,
                  public PlayClock,
                  public SceneNavigation,
                  public SaveRecord,
                  public ServiceLayer,
                  public AdPacing,
                  public WalkthroughHint,
                  public InventoryStrip {
 public:
  /// Code class name of the root view in the assets.
  static constexpr const char* kCode = "Ads";

  Ads(const ClipClass& cls, Stage& stage, Host& host);

  Host& host() { return *host_; }
  /// Screen-level child by instance name (nullptr while its screen is not shown).
  Clip* screenChild(const std::string& name) const { return child(name); }
  /// Moves the root view to a screen by its label.
  void gotoScreen(const std::string& label) { gotoAndStop(label); }
  /// Registers the root fields with the script driver ("Ads.NAME").
  void registerFields(FieldRegistry& root);

  // --- fields of the shell
  bool once = false;           // the once-only game set-up has run
  bool gametimeStart = false;  // the player is in the game
  bool gameStatus = false;     // the game has been completed (final page shown)
  bool timedeactive = false;   // the app went to the background during play
  bool adFree = false;         // the stored ad-free setting

  // --- what clips may ask of the root (app/game_root.h)
  void EnabledFunc() override;
  void DisabledFunc() override;
  void subtakeInv(int id) override { InventoryStrip::subtakeInv(id); }
  void removeForGood(int id) override;
  Clip* icon(int id) override { return InventoryStrip::icon(id); }
  void BtnVisible_Fun() override { SceneNavigation::BtnVisible_Fun(); }
  void hideArrows() override;
  Clip* openCloseUp() override;
  void playSound(const std::string& name) override { PlayClock::playSound(name); }
  Scheduler& scheduler() override { return host_->scheduler(); }
  void finishGame() override;

  // --- operations of the shell
  /// Play on the menu.
  void playNow1(const PointerEvent& e);
  /// Next on the instructions page.
  void nxtpage(const PointerEvent& e);
  /// Play again on the final page.
  void playNow(const PointerEvent& e);
  /// Gives the walkthrough button the hand pointer and `walk_fun` on its click.
  void wireWalkButton();
  /// The once-only game set-up, called by every scene screen.
  void coomonfunscalls();
  /// Resets the root's run-time fields.
  void resetvaribl();
  /// Lifecycle: application activated / sent to the background, view activated.
  void handleActivate();
  void handleDeactivate();
  void onResume();
  /// Key presses: the back key is left to the platform, whose deactivation saves.
  void handleKeys() {}
  /// The processor architecture the platform reports ("ARM", "x86", ...).
  std::string cpuArchitecture;

 private:
  using SetupStep = void (*)(Ads&);
  using PressHandler = void (*)(Ads&, const PointerEvent&);
  /// Gives the screen-level child `name` the hand pointer and `fn` as its press handler, keyed `handler`.
  void onPress(const char* name, const char* handler, PressHandler fn);
  static const SetupStep kSetupSteps[];
  static constexpr int kItemCount = 42;
  static constexpr int kExitDoorFlag = 2;  // KeyHitArr element of the exit door

  void setupNetworkCheck();
  void setupHideNotices();
  void setupOnce();
  void setupControls();
  void setupClearFlags();
  void setupArrows();
  void setupBanner();
  void setupBallRingChecks();
  void setupFinishedGame();
  void readAdFree();
  void screenLoader();
  void screenPlaypage();
  void screenInstructions();
  void screenFinal();
  void setRunTimeDefaults();

  Host* host_;
  std::unique_ptr<KeyValueStore> adFreeStore_;
};

}  // namespace bg
