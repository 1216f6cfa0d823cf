#pragma once
// The two lock designs. A lock view is the inner view of its close-up and keeps nothing between visits:
// each state it shows rebuilds its look from the state store. Its first state goes straight to the reward
// once the lock is done, else offers the lid; the input state arms the wheels or buttons; a click tests
// the code, and the right code with its clue found runs the success steps and, 300 ms later, the opening.
#include <string>

#include "platform/clip/clip.h"
#include "platform/time/scheduler.h"
#include "puzzles/lock_table.h"

namespace bg {

class CodeClasses;
class GameRoot;

/// What every lock does around its code: the lid, the back button, success, the opening and the reward.
class LockView : public Clip {
 public:
  LockView(const ClipClass& cls, Stage& stage, const LockDef& def);

  /// The lock's row of the table.
  const LockDef& def() const { return *def_; }

  /// Makes the lid `door1` clickable; its click (`door1fun`) unhooks itself and shows "a2".
  void door1Fun();
  /// The back button `Down_btn1` (pointer press): the root's Down arrow again, and the lid closed.
  void Down_btn1Fun(const PointerEvent& e);
  /// Success, in order: input off, back button hidden and the root's Down arrow shown, the Done flag and
  /// what solving also does, inputs disarmed, and 300 ms later the opening animation.
  void success();

  /// Delay between the solving click and the opening animation.
  static constexpr double kOpenDelayMs = 300;

 protected:
  /// The inputs `d1`..`dN` become clickable (input state) or stop being so (success).
  virtual void armInputs() = 0;
  virtual void disarmInputs() = 0;
  /// Resets the counters of a visit to the input state.
  virtual void resetCounters() = 0;
  /// The input state: counters reset, inputs armed, and for a lid lock the back button offered.
  void inputState();
  /// The reward state: offers the reward, or hides it or moves on to the taken state once it is taken.
  virtual void rewardState();

  /// Input `d` + k, or nullptr.
  Clip* input(int k) const { return child(numbered("d", k)); }
  /// `prefix` followed by k ("d3", "seedbox2").
  static std::string numbered(const char* prefix, int k) { return std::string(prefix).append(std::to_string(k)); }
  /// The root controller, or nullptr when the view is shown outside the game.
  GameRoot* root() const;

 private:
  void firstState();
  void offerSeedBoxes();
  void takeSeedBox(int k);

  const LockDef* def_;
  TaskHandle openTimer_;
};

/// A wheel lock: a click turns the clicked wheel on by one state (no wrap), then every wheel is tested.
class WheelLock : public LockView {
 public:
  WheelLock(const ClipClass& cls, Stage& stage, const LockDef& def) : LockView(cls, stage, def) {}

  /// Wheels found at their target by the last test.
  int CrtCount = 0;
  /// The wheel clicked last.
  ClipRef clip;

  /// A click on a wheel: it shows its next state, then the success test runs.
  void num_fun(const PointerEvent& e);
  /// The success test: every wheel at its target and the clue found; else `CrtCount` back to 0.
  void FunDone();

 protected:
  void armInputs() override;
  void disarmInputs() override;
  void resetCounters() override { CrtCount = 0; }
};

/// A sequence lock: counts the clicks since the input state was entered and opens when exactly the code's
/// number of clicks were each on the button the code expects at that place.
class SequenceLock : public LockView {
 public:
  SequenceLock(const ClipClass& cls, Stage& stage, const LockDef& def) : LockView(cls, stage, def) {}

  /// Clicks since the input state was entered.
  int Count = 0;
  /// Clicks that hit the button expected at their place.
  int CrtCount = 0;
  /// The button clicked last.
  ClipRef clip;

  /// A click on button `num`.
  void numfun(int num);
  /// The success test; nothing is reset here, so a missed code stays shut until the input state again.
  void checkfun();

 protected:
  void armInputs() override;
  void disarmInputs() override;
  void resetCounters() override { Count = CrtCount = 0; }
};

/// Registers the lock views, their close-ups' scene pictures and the Arrow clue's close-up with `code`,
/// each under the asset class it extends. The Leaf and Farm views have more to them and are not among them.
void registerLockClasses(CodeClasses& code);

}  // namespace bg
