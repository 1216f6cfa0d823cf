/*
 * Binds named keys of the key-value store to live fields through typed slots, and moves values
 * both ways by visiting each slot. Saving runs Writer over the whole entry list and then flushes
 * once; loading runs Reader over the same list, so one table decides both directions. A reader
 * assigns a field only after its value has passed the slot's checks, and a bad value is logged
 * without stopping the rest. Restore checks run last, when the fields they compare have been read.
 * Slots hold raw pointers, so the bound fields must stay in place while the record is in use.
 */
#include "state/save_record.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "state/game_data.h"
#include "state/my_var.h"

namespace bg {

namespace {

// The unused slot before the first seed box id; stored as 0, as a list of numbers holds no text.
constexpr std::size_t kSeedboxUnusedSlot = 0;
constexpr double kSeedboxUnusedValue = 0;
// A clock text is the decimal digits of a part of an int count of seconds.
constexpr std::size_t kMaxClockDigits = std::numeric_limits<int>::digits10 + 1;

// --- binding of the state store's fields by their table row

SaveSlot storeSlot(bool& v, const MyVar::Save&) { return &v; }
// Only an int takes its row's lo and hi; a double keeps the slot's default bounds, so any finite
// value is restored.
SaveSlot storeSlot(double& v, const MyVar::Save&) { return NumberSlot{&v}; }
SaveSlot storeSlot(FlagArray& v, const MyVar::Save&) { return FlagsSlot{&v}; }
// Overload choice goes by type alone: a saved row that is a vector of ints gets the seed box
// rules, with item::kCount as the highest id.
SaveSlot storeSlot(std::vector<int>& v, const MyVar::Save&) { return SeedboxSlot{&v, item::kCount}; }
SaveSlot storeSlot(int& v, const MyVar::Save& save) { return IntSlot{&v, save.lo, save.hi}; }

// --- writing

struct Writer {
  KeyValueStore& so;
  const std::string& key;

  void operator()(bool* v) const { so.set(key, *v); }
  void operator()(const IntSlot& s) const { so.set(key, int32_t{*s.var}); }
  void operator()(const FalseAfterRestoreSlot&) const {}
  void operator()(const NumberSlot& s) const { so.set(key, *s.var); }
  void operator()(const ClockTextSlot& s) const { so.set(key, *s.var); }
  void operator()(const TextsSlot& s) const { so.set(key, *s.var); }
  void operator()(const FlagsSlot& s) const { so.set(key, *s.var); }
  void operator()(const ItemIdsSlot& s) const { so.set(key, std::vector<double>(s.var->begin(), s.var->end())); }
  void operator()(const SeedboxSlot& s) const {
    std::vector<double> ids(s.var->begin(), s.var->end());
    // Slot 0 is overwritten in the copy, not in the field, because the reader refuses a list whose
    // first number is anything else.
    if (!ids.empty()) ids[kSeedboxUnusedSlot] = kSeedboxUnusedValue;
    so.set(key, std::move(ids));
  }
  void operator()(HandleSlot) const { so.set(key, int32_t{0}); }
  void operator()(ReferenceSlot) const { so.set(key, std::string()); }
};

// --- reading: each reader checks the stored value and assigns only a good one

bool isClockText(const std::string& s) {
  // With a 32-bit int digits10 is 9, so the limit is ten digits, the length of 2147483647.
  if (s.empty() || s.size() > kMaxClockDigits) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Whether `v` is a whole number in lo..hi.
bool wholeIn(double v, int lo, int hi) { return std::isfinite(v) && v == std::floor(v) && v >= lo && v <= hi; }

// The ids `stored[from..]` as distinct ids 1..maxId, or nullopt.
std::optional<std::vector<int>> distinctIds(const std::vector<double>& stored, std::size_t from, int maxId) {
  // Places before `from` stay 0 and positions are kept: {0, 5, 3} read from 1 gives {0, 5, 3}.
  std::vector<int> ids(stored.size());
  std::set<int> seen;
  for (std::size_t i = from; i < stored.size(); ++i) {
    // The range test must come before the cast, since converting a double that does not fit an int
    // is undefined.
    if (!wholeIn(stored[i], 1, maxId)) return std::nullopt;
    ids[i] = static_cast<int>(stored[i]);
    // A repeated id refuses the whole list, so {4, 4} restores nothing.
    if (!seen.insert(ids[i]).second) return std::nullopt;
  }
  return ids;
}

// Only `bad` is logged by loadFun; `absent` passes silently and also leaves the field alone,
// except for a FalseAfterRestoreSlot.
enum class Read { absent, bad, restored };

struct Reader {
  const KeyValueStore& so;
  const std::string& key;

  Read operator()(bool* v) const { return take(so.getBool(key), *v); }
  Read operator()(const IntSlot& s) const {
    const auto got = so.getInt(key);
    // An empty result skips the range test and goes on to take, which tells a missing key from one
    // of another type.
    if (got && (*got < s.lo || *got > s.hi)) return Read::bad;
    return take(got, *s.var);
  }
  Read operator()(const NumberSlot& s) const {
    const auto got = so.getNumber(key);
    if (got && !(std::isfinite(*got) && *got >= s.lo && *got <= s.hi)) return Read::bad;
    return take(got, *s.var);
  }
  Read operator()(const ClockTextSlot& s) const {
    const auto got = so.getText(key);
    if (got && !isClockText(*got)) return Read::bad;
    return take(got, *s.var);
  }
  Read operator()(const TextsSlot& s) const { return take(so.getTexts(key), *s.var); }
  Read operator()(const FlagsSlot& s) const {
    const auto got = so.getTexts(key);
    // The length comes from the field as it stands, so the array must already have its full size
    // before a restore.
    if (got && !isFlagArrayOf(*got, s.var->size())) return Read::bad;
    return take(got, *s.var);
  }
  Read operator()(const ItemIdsSlot& s) const {
    const auto got = so.getNumbers(key);
    if (!got) return absentOrBad();
    // When distinctIds refuses the list the key does exist, so take's absentOrBad reports it as
    // bad.
    return take(distinctIds(*got, 0, s.maxId), *s.var);
  }
  Read operator()(const SeedboxSlot& s) const {
    const auto got = so.getNumbers(key);
    if (!got) return absentOrBad();
    // The emptiness test must precede the index. A field of 4 accepts {0, 7, 2, 9} but not {0, 7,
    // 2}.
    if (got->size() != s.var->size() || got->empty() || (*got)[kSeedboxUnusedSlot] != kSeedboxUnusedValue) {
      return Read::bad;
    }
    return take(distinctIds(*got, kSeedboxUnusedSlot + 1, s.maxId), *s.var);
  }
  Read operator()(const FalseAfterRestoreSlot& s) const {
    *s.var = false;
    // Nothing was read from the store, so the reset counts as absent and logs nothing.
    return Read::absent;
  }
  Read operator()(HandleSlot) const { return Read::absent; }
  Read operator()(ReferenceSlot) const { return Read::absent; }

 private:
  // A typed read gives nothing both for an absent key and for one of another type; tell them apart.
  Read absentOrBad() const { return so.has(key) ? Read::bad : Read::absent; }

  template <class T, class F>
  Read take(const std::optional<T>& got, F& field) const {
    if (!got) return absentOrBad();
    field = *got;
    return Read::restored;
  }

  static bool isFlagArrayOf(const std::vector<std::string>& flags, std::size_t length) {
    // front() is reached only for a non-empty list. For length 3, {"", "true", "false"} has the
    // right shape.
    if (flags.size() != length || flags.empty() || !flags.front().empty()) return false;
    for (std::size_t i = kFirstFlag; i < flags.size(); ++i)
      if (flags[i] != kFlagTrue && flags[i] != kFlagFalse) return false;
    return true;
  }
};

}  // namespace

void SaveRecord::addFields(const PartFields& fields) {
  for (SaveEntry& e : saveEntries(fields)) slots_.push_back(std::move(e));
}

void SaveRecord::addRestoreCheck(RestoreCheck check) { checks_.push_back(std::move(check)); }

std::vector<SaveEntry> SaveRecord::entries() {
  // Works on a copy, so repeated calls do not pile the record's own and the store's keys onto
  // slots_.
  std::vector<SaveEntry> all = slots_;
  for (SaveEntry& e : saveEntries(fields())) all.push_back(std::move(e));
  MyVar::forEachField([&all](const char* name, auto& field, const MyVar::Save& save) {
    if (save.saved == MyVar::Saved::yes) all.push_back({name, storeSlot(field, save)});
  });
  return all;
}

bool SaveRecord::saveFun() {
  // Having nothing to write yet is not a failure, so this reports true.
  if (!setUpDone_() || !MyVar::so) return true;
  KeyValueStore& so = *MyVar::so;
  for (const SaveEntry& e : entries()) std::visit(Writer{so, e.key}, e.slot);
  return so.flush();
}

void SaveRecord::loadFun() {
  if (!MyVar::so) return;
  const KeyValueStore& so = *MyVar::so;
  const LogFn& log = log_;
  for (const SaveEntry& e : entries()) {
    // The visit stands before the log test because it does the restoring; swapped, a record
    // without a log would load nothing.
    if (std::visit(Reader{so, e.key}, e.slot) == Read::bad && log) {
      log("save record: key '" + e.key + "' holds a bad value; the field keeps its default");
    }
  }
  const Report report = [&log](const std::string& key, const std::string& what) {
    if (log) log("save record: key '" + key + "' " + what);
  };
  for (const RestoreCheck& check : checks_) check(report);
}

bool SaveRecord::canContinue() {
  if (!MyVar::so || MyVar::so->size() == 0) return false;
  // A missing or non-integer "lastFrame" gives no value, and Continue is then not offered.
  const std::optional<int32_t> last = MyVar::so->getInt("lastFrame");
  return last && *last >= kMain && *last <= kFinalpages;
}

void SaveRecord::newGame() {
  // The default is a list of one empty text, not an empty list like the arrays below.
  clueArr = {""};
  backArray.clear();
  puzzlearry.clear();
  arr.clear();
  dummyarry.clear();
  objectTaken = 0;
  gesec = 0;
  sub = 0;
  mm = 0;
}

// These rows point at this object's own members and are built anew at each call to entries, not
// kept in slots_.
PartFields SaveRecord::fields() {
  // "arr" is written twice: `arr` and then `dummyarry` under it (the second stands); a restore reads it into
  // both.
  return {
      {.name = "bgSndObj", .save = Kept::reference},
      {.name = "sizingMc", .save = Kept::reference},
      {.name = "pFrame", .save = Kept::reference},
      {.name = "clueArr", .var = &clueArr, .save = Kept::whole},
      {.name = "backArray", .var = &backArray, .save = Kept::whole},
      {.name = "puzzlearry", .var = &puzzlearry, .save = Kept::whole},
      {.name = "arr", .var = &arr, .save = Kept::whole},
      {.name = "dummyarry", .var = &dummyarry, .save = Kept::whole, .key = "arr"},
      {.name = "objectTaken", .var = &objectTaken, .save = Kept::whole},
      {.name = "gesec", .var = &gesec, .save = Kept::whole},
      {.name = "sub", .var = &sub, .save = Kept::whole},
      {.name = "mm", .var = &mm, .save = Kept::whole},
      {.name = "ksk", .var = &ksk, .save = Kept::whole},
  };
}

}  // namespace bg
