#pragma once
// Pickups: child clips that stand for an item lying in a scene or a close-up. Each time its owner shows the
// state holding it, a pickup is hidden if the state store says it was taken, else made clickable; a click
// records the take and flies the item into the strip. Also the registration of every code class of the
// scenes, the close-ups, the reaction clips and the mirrors.
#include <functional>
#include <string>
#include <vector>

#include "state/store_entry.h"

namespace bg {

class Clip;
class CodeClasses;

/// One pickup: the child standing for the item and what its take records.
struct PickupDef {
  const char* child = "";           // instance name below the owner
  int item = 0;                     // item id put into the strip
  StoreEntry taken{};               // set on the take; the pickup is hidden once it is set
  StoreEntry also{};                // set right after `taken` (a retired close-up), or empty
  const char* companion = nullptr;  // a picture hidden together with the pickup, or nullptr
  const char* stopAt = nullptr;     // label the owner stops at after the take, or nullptr
};

/// Hides the pickup if it was taken, else makes it clickable. `afterMarks` runs on the click right after
/// the take is recorded, before the item flies. A missing child is left alone.
void offerPickup(Clip& owner, const PickupDef& def, std::function<void()> afterMarks = {});

/// The children of its owner that `p` needs: the pickup and its companion.
std::vector<std::string> pickupChildren(const PickupDef& p);

/// Registers the code classes of the scene containers and the close-ups, each under the name of the asset
/// class it extends.
void registerPickupClasses(CodeClasses& code);

}  // namespace bg
