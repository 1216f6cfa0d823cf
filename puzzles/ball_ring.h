#pragma once
// The ball ring behind door 8 (close-up mv30, "f4"): once the icon sits in its slot, three slots r1, r2, r3
// lie on a ring that leads one way, r1 to r2 to r3 and back to r1. Pressing a slot picks the ball up and the
// ball follows the pointer anywhere on the view; it hops into the next slot on the ring when it touches
// that slot's target area `dd`, never backwards. Carried once around, back into r1, the ring is solved and
// plays the animation that shows the icon clue.
#include <vector>

#include "platform/clip/clip.h"

namespace bg {

class CodeClasses;

/// The ball ring's inner view (asset class View30). Fields and operations carry the design's names.
class BallRing : public Clip {
 public:
  /// Number of slots on the ring.
  static constexpr int kSlots = 3;
  /// Wait between the solved ring and its reveal.
  static constexpr double kSuccessDelayMs = 500;
  /// Keys of the view-wide handlers of a drag; the close-up's clean-up detaches them by these names.
  static constexpr const char* kMoveHandler = "ms_mov";
  static constexpr const char* kUpHandler = "ms_up";

  BallRing(const ClipClass& cls, Stage& stage);

  // --- tables, rebuilt each time "a4" is shown; element 0 stands for no slot
  std::vector<int> frmArr;   // start state of slot k (1 holds the ball, 2 empty)
  std::vector<int> carr1;    // the slot after slot k on the ring
  std::vector<int> crctArr;  // the state slot k must show when solved
  ClipRef temp;              // the current slot of a drag
  int selectCount = 0;
  int correctCount = 0;

  /// Lays the slots out from the start table and puts the ball in the slot that holds it.
  void MoveFun1();
  /// A press on slot `k`: the ball jumps there and the drag's view-wide handlers are attached.
  void fun1(int k);
  /// Pointer move during a drag: the ball follows, then the hop test.
  void ms_mov(const PointerEvent& e);
  /// Pointer release: the drag ends; the ball stays where it is.
  void ms_up(const PointerEvent& e);
  /// The hop test: the ball enters the current slot's successor when it overlaps that slot's `dd`.
  /// Returns whether it hopped.
  bool hitFun1();
  /// The success test after a hop. Returns whether the ring was solved now.
  bool CheckFun();

  /// Slot r`k` (1..3), or nullptr.
  Clip* slot(int k) const;
  /// The ball, or nullptr.
  Clip* ball() const;

 private:
  int slotNumber(const Clip& c) const;
  void detachDrag();
  void revealState();
};

/// Registers the ball ring with `code` under its asset class.
void registerBallRing(CodeClasses& code);

}  // namespace bg
