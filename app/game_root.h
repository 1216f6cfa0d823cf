#pragma once
// GameRoot: what the game's clips and the root's parts may ask of the root controller. The game folders
// (clock, scenes, state, services, inventory, puzzles) depend on this header, not on the whole of `Ads`
// (app/ads.h), so that their include graph has no cycle through the root. It hands out no part: a part gets
// the other parts it calls in its constructor (app/ads.h wires them) and never writes their fields. The game's
// progress itself lives in the state store `MyVar` (state/my_var.h), which every clip reads and writes
// directly.
#include <string>

#include "platform/core/log.h"

namespace bg {

class Clip;
class Scheduler;
class Services;
class SoundPlayer;

class NetworkInfo;
class LinkOpener;

class GameRoot {
 public:
  /// Pointer input of the whole root view off / on; no nesting count, the last call wins.
  virtual void DisabledFunc() = 0;
  virtual void EnabledFunc() = 0;

  /// Puts item `id` at the front of the strip and flies it in from where it lies.
  virtual void subtakeInv(int id) = 0;
  /// Takes item `id` out of the strip for good: its icon leaves the view and the gap closes.
  virtual void removeForGood(int id) = 0;
  /// The strip's icon `md` + id, or nullptr while the strip is not shown.
  virtual Clip* icon(int id) = 0;

  /// Counted items (flower, egg, grapes, carrot): shows the count of item `id` on its icon (`FtextFun`,
  /// `EtextFun`, ...), and plays the pulse of a further unit of `id` joining the strip (`FlowerStartFun1`, ...).
  virtual void countedTextFun(int id) = 0;
  virtual void countedStartFun1(int id) = 0;
  /// Takes the flower icon out of the strip.
  virtual void FlowerAddTakeFun() = 0;
  /// Hands the scissors, the kettle or the fork back after a use, or removes it after its last.
  virtual void ScissorsFun() = 0;
  virtual void KettleFun() = 0;
  virtual void ForkFun() = 0;
  /// Hands the hammer back after a use, or removes it after its last.
  virtual void HammerFun() = 0;
  /// Hands the lens back while it is out on the apple; it has no last use.
  virtual void LensFun() = 0;

  /// Shows the arrows the current scene offers (only Down while a close-up is open), with their handlers.
  virtual void BtnVisible_Fun() = 0;
  /// Hides all four arrows.
  virtual void hideArrows() = 0;

  /// Plays the sound asset `name` once, unless effects are switched off.
  virtual void playSound(const std::string& name) = 0;
  /// The game's one clock: timers and tweens.
  virtual Scheduler& scheduler() = 0;

  /// The exit: detaches the game's handlers, stops the play clock and shows the final page.
  virtual void finishGame() = 0;

  // --- the root view and the shell

  /// The root view: its screen-level children (`child`, `find`), its screen number and label.
  virtual Clip& view() = 0;
  /// Moves the root view to a screen by its label ("f4", "finalpages").
  virtual void gotoScreen(const std::string& label) = 0;
  /// The once-only game set-up, called by every scene screen; nothing once it has run.
  virtual void coomonfunscalls() = 0;
  /// The player enters the game (Next, Continue): from now the play clock, the pacing and the banner may run.
  virtual void startPlay() = 0;
  /// The player is in the game (`gametimeStart`).
  virtual bool inGame() const = 0;
  /// The app went to the background during play and has not come back (`timedeactive`).
  virtual bool inBackground() const = 0;
  /// The game has been completed and the final page shown (`gameStatus`).
  virtual bool gameFinished() const = 0;
  /// The once-only game set-up has run since start-up, Continue or play again (`once`).
  virtual bool setUpDone() const = 0;
  /// The stored ad-free setting: no banner, no interstitial, no advert pacing.
  virtual bool isAdFree() const = 0;

  // --- the platform

  /// The sound player (stop every sound), the advert, push and rating services, the debug log.
  virtual SoundPlayer& sound() = 0;
  virtual Services& platformServices() = 0;
  virtual const LogFn& log() const = 0;
  /// The network interfaces and their change notices.
  virtual NetworkInfo& network() = 0;
  /// Opens addresses outside the app.
  virtual LinkOpener& links() = 0;

  /// Gives the walkthrough button `walk_btn` the hand pointer and the hint's `walk_fun` on its click.
  virtual void wireWalkButton() = 0;

 protected:
  ~GameRoot() = default;
};

/// The root controller of the tree `clip` belongs to, or nullptr when the clip is shown outside the game (an
/// art preview, a test fixture).
GameRoot* gameRoot(const Clip& clip);

}  // namespace bg
