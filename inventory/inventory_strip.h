#pragma once
// The inventory strip: a part of `Ads`. The strip's icons, the take animation and the examine panel come
// with the inventory work; the order array is here already because the save record carries it.
#include <vector>

#include "platform/driver/field_registry.h"

namespace bg {

class Ads;

class InventoryStrip {
 public:
  std::vector<int> array;  // item ids in strip order, newest first
  int total = 42;          // number of inventory items

  /// Puts every inventory icon back into its first state; the arrows call it.
  void RemFun();
  /// Detaches the game's pointer handlers at the end of the game.
  void allremovedfuns();
  /// Registers the strip's fields with the script driver.
  void registerInventoryFields(FieldRegistry& root);

 private:
  Ads& ads();
};

}  // namespace bg
