#pragma once
// The tools used several times (hammer, scissors, kettle, fork): one table, read by their returns after a use
// (InventoryStrip::HammerFun, ...) and by the take animation, whose flight differs for a returning tool. A use
// takes the tool out of the strip (the drop rule); the clip that reacts to the use calls the tool's return
// once its guard shows the use has not been answered yet.
#include <array>

#include "inventory/inventory_strip.h"
#include "state/flag_array.h"

namespace bg {

/// The most uses a tool has (the hammer's five).
inline constexpr std::size_t kMaxToolUses = 5;

/// One tool used several times: its item, the flag array of its uses, its removal for good, and the return
/// guard of each use (set once that use handed the tool back).
struct ReturningTool {
  int item;
  FlagArray* uses;
  void (InventoryStrip::*removeForGood)();
  std::array<bool*, kMaxToolUses> returned;
};

/// The returning tool of item `item`, or nullptr.
const ReturningTool* returningTool(int item);

}  // namespace bg
