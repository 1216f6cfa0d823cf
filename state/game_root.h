#pragma once
// GameRoot: what the game's clips (puzzles/, the views of inventory/) may ask of the root controller: input
// off and on, the strip's takes, removals, icons and counts, the returning tools, the arrows, sound, the
// scheduler, the end of the game and the screens. The root's parts see a little more through `Shell`
// (state/shell.h). Both sit here, in the lowest game folder, which every game folder already includes and
// which includes only the platform, so that no include runs up to app/ where `Ads` implements them. The
// interface hands out no part: a part gets the other parts it calls in its constructor (app/ads.h wires
// them) and never writes their fields. The game's progress itself lives in the state store `MyVar`
// (state/my_var.h), which every clip reads and writes directly.
#include <string>

namespace bg {

class Clip;
class Scheduler;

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

  /// The root view: its screen-level children (`child`, `find`), its screen number and label.
  virtual Clip& view() = 0;
  /// Moves the root view to a screen by its label ("f4", "finalpages").
  virtual void gotoScreen(const std::string& label) = 0;

 protected:
  ~GameRoot() = default;
};

/// The root controller of the tree `clip` belongs to, or nullptr when the clip is shown outside the game (an
/// art preview, a test fixture).
GameRoot* gameRoot(const Clip& clip);

}  // namespace bg
