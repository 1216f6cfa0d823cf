#pragma once
// What a key of the save record is bound to. Each part of the root hands the record its table of fields
// (SaveRecord::addFields), which gives each saved row its slot; the state store's keys come from its own
// field table. The record writes every slot and, on Continue, reads each back only when its value has the
// slot's type, shape and range.
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "state/flag_array.h"

namespace bg {

/// An int restored only inside lo..hi.
struct IntSlot {
  int* var;
  int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
};
/// A Number restored only when finite and inside lo..hi.
struct NumberSlot {
  double* var;
  double lo = -std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::max();
};
/// A clock text: decimal digits only.
struct ClockTextSlot {
  std::string* var;
};
/// A list of texts of any length.
struct TextsSlot {
  std::vector<std::string>* var;
};
/// A flag array: the length the field has, "" then "true" or "false".
struct FlagsSlot {
  FlagArray* var;
};
/// The inventory order: distinct item ids 1..maxId.
struct ItemIdsSlot {
  std::vector<int>* var;
  int maxId;
};
/// The seed box ids: the unused slot, then distinct item ids 1..maxId, as many as the field has.
struct SeedboxSlot {
  std::vector<int>* var;
  int maxId;
};
/// A timer handle: written as 0 (no timer) and never restored, as a handle from an earlier run names no timer
/// of this one and stopping it could stop another.
struct HandleSlot {};
/// A clip or sound reference: written as the empty text (no object) and never restored, as no object outlives
/// its run.
struct ReferenceSlot {};
/// A Boolean that no save writes and that a restore always leaves false (`once`: the once-only set-up must
/// run again after Continue, as it starts the clock and wires the controls).
struct FalseAfterRestoreSlot {
  bool* var;
};

using SaveSlot = std::variant<bool*, IntSlot, NumberSlot, ClockTextSlot, TextsSlot, FlagsSlot, ItemIdsSlot, SeedboxSlot,
                              HandleSlot, ReferenceSlot, FalseAfterRestoreSlot>;

/// One key of the record and its slot.
struct SaveEntry {
  std::string key;
  SaveSlot slot;
};

}  // namespace bg
