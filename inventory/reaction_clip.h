#pragma once
// Reaction clips: objects that play an animation when a drop rule accepts an item on them, and mirrors that
// copy their resting look elsewhere. Their animations block input in their first state and unblock it just
// before the next resting state; a resting state first stops, then jumps on to the later resting state
// when the store shows the next use already happened, so a revisited object shows its latest look at once.
#include "platform/clip/clip.h"

namespace bg {

class GameRoot;
class CodeClasses;

class ReactionClip : public Clip {
 public:
  using Clip::Clip;

 protected:
  /// The root controller, or nullptr when the clip is shown outside the game.
  GameRoot* root() const;
  /// Input of the whole root view off / on.
  void block();
  void unblock();
  /// A resting state: stops, then stops at `later` instead when `nextUseDone`.
  void rest(bool nextUseDone, const char* later);
};

/// Registers the reaction clips (inner views, the pegs of mv26, the examined apple) with `code`.
void registerReactionViews(CodeClasses& code);
/// Registers the mirrors (scene pictures and inventory icons that copy a resting look) with `code`.
void registerMirrors(CodeClasses& code);

}  // namespace bg
