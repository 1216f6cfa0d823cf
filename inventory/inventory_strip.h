#pragma once
// The inventory strip: a part of `Ads`. The strip's icons, the take animation and the examine panel come
// with the inventory work; the order array is here already because the save record carries it.
#include <vector>

#include "platform/driver/field_registry.h"

namespace bg {

class InventoryStrip {
 public:
  std::vector<int> array;  // item ids in strip order, newest first
  int total = 42;          // number of inventory items

  /// Registers the strip's fields with the script driver.
  void registerInventoryFields(FieldRegistry& root);
};

}  // namespace bg
