#pragma once
// The counted items: the egg, flower, grapes and carrot come in units, held as one icon with a count on its
// badge `bb` (text `bb.txt.stext`) and placed one unit at a time into the slots of their target.
#include <array>

#include "state/flag_array.h"

namespace bg {

/// The feeding box a counted item fills in the horse's view; flowers fill no box.
enum class FeedingBox { None, Egg, Grapes, Carrot };

/// One counted item and the state-store fields that count it.
struct CountedItem {
  int item;              // item id
  int slots;             // places in its target
  int* count;            // units held in the strip and not carried (the number on the icon)
  FlagArray* placed;     // slot k filled
  int* placedCount;      // units placed so far
  bool* allPlaced;       // every slot is filled
  const char* slotName;  // slot k of the target is this name followed by k
  FeedingBox box;
};

/// The four counted items.
const std::array<CountedItem, 4>& countedItems();
/// The counted item with id `item`, or nullptr.
const CountedItem* countedItem(int item);

}  // namespace bg
