#pragma once
// The nine code and sequence locks as data: one row a lock, read by the two lock designs (wheel and
// sequence, puzzles/lock_view.h). A row names the inner view's asset class, its inputs and code, the clue
// flags it waits for, what solving and taking the reward write, and the labels and states of its opening.
#include <array>

#include "inventory/pickups.h"

namespace bg {

class GameRoot;

/// How a lock takes its code: wheels turned to target states, or buttons pressed in order.
enum class LockKind { Wheel, Sequence };

/// One lock.
struct LockDef {
  const char* name = "";       // how the game's puzzles refer to it ("Wood", "Color", ...)
  const char* viewClass = "";  // asset class of the inner view
  int closeUp = 0;             // k of its close-up mv k
  LockKind kind = LockKind::Wheel;
  int inputs = 0;  // wheels or buttons d1..dN
  // Wheel lock: target state of wheel p at index p - 1. Sequence lock: the button expected at click p.
  std::array<int, 6> code{};
  int codeLength = 0;
  std::array<bool*, 3> clues{};  // every one set must be true before the lock opens; none for the Farm lock
  bool* done = nullptr;
  std::array<int, 3> retireOnSolve{};        // FrmArr entries set on solving; 0 ends the list
  void (*alsoOnSolve)(GameRoot&) = nullptr;  // root calls made on solving, or nullptr
  bool lid = false;                          // a lid `door1` in front of the inputs and a back button `Down_btn1`
  const char* inputLabel = "";               // where the inputs are armed
  const char* openLabel = "";                // played from 300 ms after success
  int blockAt = 0;                           // first state of the opening animation, which blocks input
  int unblockAt = 0;             // state that unblocks input; 0: the reward state does while the reward lies there
  const char* rewardLabel = "";  // where the reward is offered
  PickupDef reward{};            // the reward clip and what taking it writes; `stopAt` is the taken state
  bool seedBoxes = false;        // the reward is the three seed boxes of the Apple lock
};

/// The lock called `name`, or nullptr.
const LockDef* findLock(const char* name);

/// Whether every clue flag of `lock` is true (a lock with none always holds).
bool cluesFound(const LockDef& lock);

}  // namespace bg
