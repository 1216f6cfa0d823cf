#pragma once
// The counted items: the egg, flower, grapes and carrot come in units, held as one icon with a count on its
// badge `bb` (text `bb.txt.stext`) and placed one unit at a time into the slots of their target.
#include <array>

#include "state/flag_array.h"

namespace bg {

/// The feeding box a counted item fills in the horse's view; flowers fill no box.
enum class FeedingBox { None, Egg, Grapes, Carrot };

/// One counted item and the state-store fields that count it: one row of the family table.
struct CountedItem {
  const char* name;      // "flower", "egg", "grapes", "carrot"
  int item;              // item id
  int units;             // units in the game, and places in its target
  int* count;            // units held in the strip and not carried (the number on the icon)
  int* takeCount;        // units picked up so far (nullptr: the flowers arrive by their cut)
  FlagArray* taken;      // unit k of the source picked up (nullptr for the flowers)
  FlagArray* placed;     // slot k filled
  int* placedCount;      // units placed so far
  bool* allPlaced;       // every slot is filled
  const char* unitName;  // unit k in the source view is this name followed by k ("" for the flowers)
  const char* slotName;  // slot k of the target is this name followed by k
  FeedingBox box;
  int source;         // the close-up handing out the units, retired once all are picked up
  bool textUnblocks;  // showing the count switches input on (the flowers arrive while input stays off)
};

/// The four counted items, in the order their counts are shown after a start or a Continue.
const std::array<CountedItem, 4>& countedItems();
/// The counted item with id `item`, or nullptr.
const CountedItem* countedItem(int item);

}  // namespace bg
