#pragma once
// What the clips of the collections share: the root they call, input blocking, and click handlers that a
// state script attaches and a click detaches again.
#include <functional>
#include <string>

#include "platform/clip/clip.h"
#include "state/flag_array.h"
#include "state/game_root.h"

namespace bg {

struct CountedItem;

class CollectionClip : public Clip {
 public:
  using Clip::Clip;

 protected:
  /// The root controller, or nullptr when the clip is shown outside the game.
  GameRoot* root() const { return gameRoot(*this); }
  /// Input of the whole root view off / on.
  void block() const;
  void unblock() const;
};

/// Gives `target` the hand pointer and `fn` as its click handler under `key`; nothing when it is absent.
void onClick(Clip* target, const std::string& key, std::function<void()> fn);
/// Takes the hand pointer and the click handler `key` away from `target`; nothing when it is absent.
void unhook(Clip* target, const std::string& key);

/// Shows the units of `c` lying in `view` (children unitName + k): a unit already picked up is hidden, the
/// others take a click that picks them up.
void offerUnits(Clip& view, const CountedItem& c);

/// Shows child `name` + k of `holder` exactly when flag k of `flags` is set, for k = 1..count.
void showByFlags(Clip& holder, const char* name, const FlagArray& flags, int count);

}  // namespace bg
