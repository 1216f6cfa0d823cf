#pragma once
// The save record: a part of the root controller that writes the whole game to the local store "Bramblegate"
// and reads it back when the shell continues a game. The state store's keys come from its field table; every other part
// hands the record its own table of fields (state/part_fields.h).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "state/part_fields.h"
#include "state/save_slots.h"

namespace bg {

class SaveRecord {
 public:
  /// Whether the once-only game set-up has run; the record writes nothing before it has.
  using SetUpDoneFn = std::function<bool()>;
  /// The record asks `setUpDone` before it writes and reports bad values of a restore to `log`.
  SaveRecord(SetUpDoneFn setUpDone, const LogFn& log) : setUpDone_(std::move(setUpDone)), log_(log) {}

  /// Adds the record's keys of the saved rows of a part's fields; they are written and restored with the rest.
  void addFields(const PartFields& fields);
  /// Reports that a restore check changed key `key`, saying what it did.
  using Report = std::function<void(const std::string& key, const std::string& what)>;
  /// A check of keys that are valid one by one but must also agree with each other, run after every key of a
  /// restore was read: it puts what cannot stand together right and reports each key it changed.
  using RestoreCheck = std::function<void(const Report& report)>;
  /// Adds a check of the calling part's restored fields; checks run in the order they were added.
  void addRestoreCheck(RestoreCheck check);
  /// Every key of the record with its slot: the parts' keys in the order they were added, then the state
  /// store's.
  std::vector<SaveEntry> entries();

  /// Writes the record and puts it on disk; does nothing unless the once-only set-up has run. False when the
  /// record could not be kept (the store logged why).
  bool saveFun();
  /// Reads the record into the fields. A missing key, or a value of the wrong type, shape or range, leaves its
  /// field as it is (on the menu: its default) and never stops the rest.
  void loadFun();
  /// Whether the record offers Continue: it holds data and a "lastFrame" naming screen 4 to 10.
  bool canContinue();
  /// A new game: the mirrored fields back to their defaults.
  void newGame();
  /// The record's own fields: mirrors of the shell's that no rule reads, and references written empty.
  PartFields fields();

 private:
  SetUpDoneFn setUpDone_;
  const LogFn& log_;
  std::vector<SaveEntry> slots_;  // the parts' keys
  std::vector<RestoreCheck> checks_;

  // Fields that exist only to be mirrored into the record.
  std::vector<std::string> clueArr{""};                            // always one empty text
  std::vector<std::string> backArray, puzzlearry, arr, dummyarry;  // always empty
  int objectTaken = 0, gesec = 0, sub = 0, mm = 0, ksk = 0;        // always 0
};

}  // namespace bg
