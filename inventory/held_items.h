#pragma once
// Which items the strip holds, as the state store tells it: an item is held once taken and until it is used
// up, except while a tool or the lens is out on a use that has not been answered yet. A restored order array
// is checked against this (InventoryStrip::addRestoreChecks), so that a record cannot hold an item the flags say
// is gone, nor lose one the flags say is held.
namespace bg {

/// Whether the state store says item `id` (1..42) is in the strip now.
bool heldByStore(int id);

}  // namespace bg
