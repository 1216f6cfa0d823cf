#pragma once
// StoreEntry: one entry of the state store named by the game's tables (drop rules, pickups, looks), with a
// value. The same entry is a condition (it holds when the field has the value) or a write (it gives the field
// the value), so every table names store entries one way.
#include "state/flag_array.h"

namespace bg {

/// A flag-array element, a Boolean or an int of the state store, and a value: 1 or 0 for a flag ("true" or
/// "false", compared as text) and a Boolean, any number for an int. The default value 1 is the mark of a
/// take or a use: a flag set, a Boolean true, an `…Num` at 1. An entry naming no field is empty.
struct StoreEntry {
  FlagArray* flags = nullptr;
  int index = 0;
  bool* boolean = nullptr;
  int* number = nullptr;
  int value = 1;

  /// Flag `k` of `a` holding "true" (`set`) or "false".
  static constexpr StoreEntry flag(FlagArray& a, int k, bool set = true) {
    return {&a, k, nullptr, nullptr, set ? 1 : 0};
  }
  /// The Boolean `b` holding `v`.
  static constexpr StoreEntry on(bool& b, bool v = true) { return {nullptr, 0, &b, nullptr, v ? 1 : 0}; }
  /// The int `n` holding `v`.
  static constexpr StoreEntry num(int& n, int v = 1) { return {nullptr, 0, nullptr, &n, v}; }

  bool empty() const { return !flags && !boolean && !number; }
  /// Whether the field has the value; an empty entry always holds. A flag index outside its array, or an
  /// element of any other text, holds neither value.
  bool holds() const;
  /// Whether the entry names a field and holds: a recorded take or use.
  bool isSet() const { return !empty() && holds(); }
  /// Gives the field the value. A flag only ever becomes "true": a flag entry of value 0 writes nothing, as
  /// does an empty entry.
  void apply() const;
};

}  // namespace bg
