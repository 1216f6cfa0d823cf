#pragma once
// The eight numbered doors, lids and cabinets: one table of what each opener is, where it lies, what it
// needs first and what it gives, read by one common step. A door's view calls `doorStep` from the script
// of the state that holds its closed opener; the step opens an already opened door at once, or makes the
// opener clickable. Also the registration of every code class of the doors, the keyed doors, the bowl lid,
// the leaf-covered key and the farm lock.
#include <array>

#include "inventory/pickups.h"

namespace bg {

class Clip;
class CodeClasses;

/// Door numbers: element k of `OpenArr` is "true" once door k was opened.
namespace door {
inline constexpr int kBook = 1, kStove = 2, kMailbox = 3, kStall = 4, kIconBox = 5, kCabinet = 6, kFarmLock = 7,
                     kBallRing = 8;
/// Number of numbered doors.
inline constexpr int kCount = 8;
}  // namespace door

/// A resting state a door shows before its opener: the view stops at `label`, and goes on to `next` at
/// once when `done` is set (the use that moves it on was made on an earlier visit).
struct DoorWait {
  const char* label = nullptr;  // nullptr marks an unused entry
  StoreEntry done{};
  const char* next = nullptr;
};

/// One numbered door.
struct DoorDef {
  int door = 0;                          // k of `OpenArr[k]`
  const char* viewClass = "";            // asset class of the inner view holding the opener
  const char* opener = "";               // the child clicked to open (`open` k `door`)
  const char* closedAt = "a1";           // label of the state that holds the closed opener
  const char* openFrom = "a2";           // label the click shows, or plays the opening from
  bool animated = false;                 // the click plays an opening animation from `openFrom`
  const char* openAt = "a2";             // label of the open state
  PickupDef behind{};                    // the item lying behind the door (child "" when none)
  std::array<DoorWait, 2> waits{};       // resting states before `closedAt`, for the items it needs first
  std::array<int, 2> blockAt{};          // states that switch input off (0: unused)
  std::array<int, 2> unblockAt{};        // states that switch it back on
  void (*atOpen)(Clip& view) = nullptr;  // what the open state also does (a clue, a mirror), or nullptr
  void (*atTake)(Clip& view) = nullptr;  // what taking the item also does, before it flies, or nullptr
  bool ownView = true;                   // false: the view is another puzzle's, which calls `doorStep` itself
};

/// Door `k` (1..8), or nullptr.
const DoorDef* doorDef(int k);

/// The common door step of door `k` on `view`, run by the script of the state that holds its closed
/// opener: if the door was opened before, the view shows its open state at once (no animation);
/// otherwise the opener becomes clickable, and a click records the opening, detaches itself and shows the
/// open state or plays the opening animation. A view without the opener is left alone.
void doorStep(Clip& view, int k);

/// Registers the code classes of the door views of the door table, each under the asset class it extends.
void registerDoorClasses(CodeClasses& code);

}  // namespace bg
