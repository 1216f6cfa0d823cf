/*
 * Compares one store field with the entry's value, or writes that value to it; for a Boolean any
 * non-zero value counts as true.
 */
#include "state/store_entry.h"

namespace bg {

bool StoreEntry::holds() const {
  if (flags) return value ? isFlagSet(*flags, index) : isFlagClear(*flags, index);
  if (boolean) return *boolean == (value != 0);
  if (number) return *number == value;
  return true;
}

void StoreEntry::apply() const {
  if (flags && value) setFlag(*flags, index);
  if (boolean) *boolean = value != 0;
  if (number) *number = value;
}

}  // namespace bg
