#pragma once
// The fields of a part of the root controller, each declared once as a row of the part's table: the name the
// script driver reads and writes it under, its variable, and whether and how the save record holds it. One
// walk of the table registers the driver's fields, another hands the record its keys, so the two cannot drift.
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "platform/clip/clip.h"
#include "platform/driver/field_registry.h"
#include "state/save_slots.h"

namespace bg {

/// The variable behind a row: a plain variable the driver reads and writes, a clip the driver reads as its
/// path, or nothing (a record key that no variable backs).
using FieldVar = std::variant<std::monostate, bool*, int*, double*, std::string*, std::vector<int>*,
                              std::vector<std::string>*, ClipRef*>;

/// How the save record holds a row.
enum class Kept {
  no,                 // not at all: the driver's field only
  whole,              // written and restored as it is; an int or Number only inside `lo`..`hi`
  clockText,          // a clock text, restored only as decimal digits
  itemIds,            // the inventory order, restored only as distinct item ids 1..`hi`
  handle,             // a timer handle: written as 0, never restored
  reference,          // a clip or sound reference: written as "", never restored
  falseAfterRestore,  // never written; a restore leaves it false
};

/// One field of a part.
struct PartField {
  const char* name;  // the driver's field and the record's key
  FieldVar var = {};
  Kept save = Kept::no;
  double lo = -std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::max();  // range a restore accepts
  const char* key = nullptr;  // the record's key when it is not `name`
};

/// A part's table of fields, in the driver's order.
using PartFields = std::vector<PartField>;

/// Registers every row that has a variable under its name, in table order.
void registerPartFields(FieldRegistry& registry, const PartFields& fields);
/// The record's keys of every saved row with their slots, in table order.
std::vector<SaveEntry> saveEntries(const PartFields& fields);

}  // namespace bg
