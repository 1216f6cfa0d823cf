#include "inventory/inventory_strip.h"

namespace bg {

void InventoryStrip::registerInventoryFields(FieldRegistry& root) {
  root.bind("array", array);
  root.bind("total", total);
}

}  // namespace bg
