#include "state/save_record.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "app/ads.h"
#include "state/my_var.h"

namespace bg {

namespace {

// --- the ranges a restored number must lie in; a value outside leaves its field as it is

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr double kNumberMax = std::numeric_limits<double>::max();
// Close-ups mv1..mv39; 0 stands for none open.
constexpr int kCloseUps = 39;
// A taken flag (…Num) is 0 or 1.
constexpr int kTaken = 1;
// How many of each counted item there are in the game.
constexpr int kFlowers = 3, kEggs = 3, kGrapes = 2, kCarrots = 3, kSeedboxes = 3;
// The unused slot before the first seed box id; stored as 0, as a list of numbers holds no text.
constexpr std::size_t kSeedboxUnusedSlot = 0;
constexpr double kSeedboxUnusedValue = 0;
// A clock text is the decimal digits of a part of an int count of seconds.
constexpr std::size_t kMaxClockDigits = std::numeric_limits<int>::digits10 + 1;

struct IntRange {
  int lo, hi;
};

// Ranges of the state store's int fields; an int field not listed (bgf, which no rule reads) takes any int.
const std::map<std::string, IntRange>& storeIntRanges() {
  static const std::map<std::string, IntRange> ranges = {
      {"TopCount", {0, kCloseUps}},
      {"cframe", {kLoader, kFinalpages}},
      {"hammerNum", {0, kTaken}},       {"lensNum", {0, kTaken}},        {"cupNum", {0, kTaken}},
      {"book1Num", {0, kTaken}},        {"carrotseedNum", {0, kTaken}},  {"apple1Num", {0, kTaken}},
      {"swordNum", {0, kTaken}},        {"driller1Num", {0, kTaken}},    {"magnetNum", {0, kTaken}},
      {"fork1Num", {0, kTaken}},        {"ricestrawNum", {0, kTaken}},   {"steelhammerNum", {0, kTaken}},
      {"thermometreNum", {0, kTaken}},  {"scissorsNum", {0, kTaken}},    {"bone1Num", {0, kTaken}},
      {"rodNum", {0, kTaken}},          {"iconboxNum", {0, kTaken}},     {"icon1Num", {0, kTaken}},
      {"lock1Num", {0, kTaken}},        {"knifeNum", {0, kTaken}},
      {"FlowerCount", {0, kFlowers}},   {"FlowerHitCount", {0, kFlowers}},
      {"EggCount", {0, kEggs}},         {"EggTakeCount", {0, kEggs}},    {"EggHitCount", {0, kEggs}},
      {"GrapesCount", {0, kGrapes}},    {"GrapesTakeCount", {0, kGrapes}}, {"GrapesHitCount", {0, kGrapes}},
      {"CarrotCount", {0, kCarrots}},   {"CarrotTakeCount", {0, kCarrots}}, {"CarrotHitCount", {0, kCarrots}},
      {"SeedboxTakeCount", {0, kSeedboxes}},
  };
  return ranges;
}

// The state store's keys in their order of writing; `lastFrame` is written with the root's keys.
constexpr const char* kStoreKeysInWriteOrder[] = {
    "TopCount", "HitClip", "menu_clicked", "cframe", "bgf", "DragClip", "panelFrame", "downPressed", "FrmArr",
    "KeyTakeArr", "KeyHitArr", "KettleTakeArr", "KettleHitArr", "BowlTakeArr", "BowlHitArr", "MilkcanTakeArr",
    "MilkcanHitArr", "AxeTakeArr", "AxeHitArr", "TrowelTakeArr", "TrowelHitArr", "EggTakeArr", "EggHitArr",
    "GrapesTakeArr", "GrapesHitArr", "CarrotTakeArr", "CarrotHitArr", "PieceTakeArr", "PieceHitArr",
    "SeedboxArr", "SeedboxTakeArr", "SeedboxHitArr", "HammerHitArr", "ScissorsHitArr", "FlowerHitArr",
    "ForkHitArr", "OpenArr", "hammerNum", "lensNum", "cupNum", "book1Num", "carrotseedNum", "apple1Num",
    "swordNum", "driller1Num", "magnetNum", "fork1Num", "ricestrawNum", "steelhammerNum", "thermometreNum",
    "scissorsNum", "bone1Num", "rodNum", "iconboxNum", "icon1Num", "lock1Num", "knifeNum", "FlowerCount",
    "FlowerHitCount", "EggCount", "EggTakeCount", "EggHitCount", "GrapesCount", "GrapesTakeCount",
    "GrapesHitCount", "CarrotCount", "CarrotTakeCount", "CarrotHitCount", "SeedboxTakeCount", "WoodClue",
    "WoodDone", "SizeClue", "SizeDone", "BookClue", "BookDone", "ArrowClue", "ArrowDone", "SymbolClue",
    "SymbolDone", "LevelClue", "LevelDone", "IconClue", "IconDone", "ColorClue", "ColorDone", "AppleClue",
    "AppleDone", "LeafClue1", "LeafClue2", "LeafClue3", "LeafDone", "SwapMoveDone", "SwapMove_Done",
    "FarmDone", "hammer1_hitted", "hammer2_hitted", "hammer3_hitted", "hammer4_hitted", "hammer5_hitted",
    "sword_hitted", "driller1_hitted", "magnet_hitted", "steelhammer_hitted", "ricestraw_hitted",
    "cup_hitted", "thermometre_hitted", "scissors1_hitted", "scissors2_hitted", "Flowers_hitted",
    "carrotseed_hitted", "kettle_hitted", "kettle1_hitted", "kettle2_hitted", "kettle3_hitted",
    "kettle4_hitted", "Eggs_hitted", "Grapes_hitted", "Carrots_hitted", "All_hitted", "rod_hitted",
    "bone1_hitted", "icon1_hitted", "lock1_hitted", "Pieces_hitted", "knife_hitted", "lens_hitted",
    "fork1_hitted", "fork2_hitted", "fork3_hitted", "FlowerAddDone"};

// --- what each key is bound to

struct IntSlot {
  int* var;
  IntRange range;
};
struct NumberSlot {
  double* var;
  double lo, hi;
};
// A clock text: decimal digits only.
struct ClockTextSlot {
  std::string* var;
};
// A list of texts of any length.
struct TextsSlot {
  std::vector<std::string>* var;
};
// A flag array: the length the field has, "" then "true" or "false".
struct FlagsSlot {
  FlagArray* var;
};
// The inventory order: distinct item ids 1..maxId.
struct ItemIdsSlot {
  std::vector<int>* var;
  int maxId;
};
// The seed box ids: the unused slot, then distinct item ids 1..maxId, as many as the field has.
struct SeedboxSlot {
  std::vector<int>* var;
  int maxId;
};
// A timer handle: written as 0 (no timer) and never restored, as a handle from an earlier run names no timer
// of this one and stopping it could stop another.
struct HandleSlot {};
// A clip or sound reference: written as the empty text (no object) and never restored, as no object outlives
// its run.
struct ReferenceSlot {};

using Slot = std::variant<bool*, IntSlot, NumberSlot, ClockTextSlot, TextsSlot, FlagsSlot, ItemIdsSlot,
                          SeedboxSlot, HandleSlot, ReferenceSlot>;

struct Entry {
  std::string key;
  Slot slot;
};

// --- binding of the state store's fields by name

Slot storeSlot(const char*, int, bool& v) { return &v; }
Slot storeSlot(const char*, int, double& v) { return NumberSlot{&v, -kNumberMax, kNumberMax}; }
Slot storeSlot(const char*, int, FlagArray& v) { return FlagsSlot{&v}; }
Slot storeSlot(const char*, int maxId, std::vector<int>& v) { return SeedboxSlot{&v, maxId}; }
Slot storeSlot(const char* name, int, int& v) {
  const auto& ranges = storeIntRanges();
  const auto it = ranges.find(name);
  return IntSlot{&v, it != ranges.end() ? it->second : IntRange{kIntMin, kIntMax}};
}

// Every saved state-store field by name; item ids run from 1 to `maxId`.
std::map<std::string, Slot> storeSlots(int maxId) {
  std::map<std::string, Slot> slots;
  MyVar::forEachField([&slots, maxId](const char* name, auto& field, MyVar::Saved saved) {
    if (saved == MyVar::Saved::yes) slots.emplace(name, storeSlot(name, maxId, field));
  });
  return slots;
}

// Every key of the record with its field, in the order of writing. "arr" appears twice: the save writes
// `arr` and then `dummyarry` under it (the second stands), and the restore reads it into both.
std::vector<Entry> recordEntries(Ads& ads) {
  const std::map<std::string, Slot> store = storeSlots(ads.total);
  std::vector<Entry> entries = {
      {"lastFrame", IntSlot{&MyVar::lastFrame, {kMain, kFinalpages}}},  // the screens Continue goes to
      {"array", ItemIdsSlot{&ads.array, ads.total}},
      {"timerunss", IntSlot{&ads.timerunss, {0, kIntMax}}},
      {"min", ClockTextSlot{&ads.min}},
      {"sec", ClockTextSlot{&ads.sec}},
      {"score", IntSlot{&ads.score, {0, kIntMax}}},
      {"timeCnt", NumberSlot{&ads.timeCnt, 0, AdPacing::kPacingSeconds}},
      {"gameStatus", &ads.gameStatus},
      {"ans", IntSlot{&ads.ans, {0, ads.total}}},  // 0 before any icon press
      {"dummymovieclip", ReferenceSlot{}},
      {"anothermov", ReferenceSlot{}},
      {"gid", HandleSlot{}},
      {"cleartimer", HandleSlot{}},
      {"subSoundObj", ReferenceSlot{}},
      {"bgSndObj", ReferenceSlot{}},
      {"sizingMc", ReferenceSlot{}},
      {"pFrame", ReferenceSlot{}},  // a text that never holds a value: the empty text
      {"clueArr", TextsSlot{&ads.clueArr}},
      {"backArray", TextsSlot{&ads.backArray}},
      {"puzzlearry", TextsSlot{&ads.puzzlearry}},
      {"arr", TextsSlot{&ads.arr}},
      {"arr", TextsSlot{&ads.dummyarry}},
      {"ksk", IntSlot{&ads.ksk, {kIntMin, kIntMax}}},
      {"objectTaken", IntSlot{&ads.objectTaken, {kIntMin, kIntMax}}},
      {"gesec", IntSlot{&ads.gesec, {kIntMin, kIntMax}}},
      {"sub", IntSlot{&ads.sub, {kIntMin, kIntMax}}},
      {"mm", IntSlot{&ads.mm, {kIntMin, kIntMax}}},
  };
  for (const char* name : kStoreKeysInWriteOrder) {
    if (const auto it = store.find(name); it != store.end()) entries.push_back({name, it->second});
  }
  return entries;
}

// --- writing

struct Writer {
  KeyValueStore& so;
  const std::string& key;

  void operator()(bool* v) const { so.set(key, *v); }
  void operator()(const IntSlot& s) const { so.set(key, int32_t{*s.var}); }
  void operator()(const NumberSlot& s) const { so.set(key, *s.var); }
  void operator()(const ClockTextSlot& s) const { so.set(key, *s.var); }
  void operator()(const TextsSlot& s) const { so.set(key, *s.var); }
  void operator()(const FlagsSlot& s) const { so.set(key, *s.var); }
  void operator()(const ItemIdsSlot& s) const { so.set(key, std::vector<double>(s.var->begin(), s.var->end())); }
  void operator()(const SeedboxSlot& s) const {
    std::vector<double> ids(s.var->begin(), s.var->end());
    if (!ids.empty()) ids[kSeedboxUnusedSlot] = kSeedboxUnusedValue;
    so.set(key, std::move(ids));
  }
  void operator()(HandleSlot) const { so.set(key, int32_t{0}); }
  void operator()(ReferenceSlot) const { so.set(key, std::string()); }
};

// --- reading: each reader checks the stored value and assigns only a good one

bool isClockText(const std::string& s) {
  if (s.empty() || s.size() > kMaxClockDigits) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Whether `v` is a whole number in lo..hi.
bool wholeIn(double v, int lo, int hi) {
  return std::isfinite(v) && v == std::floor(v) && v >= lo && v <= hi;
}

// The ids `stored[from..]` as distinct ids 1..maxId, or nullopt.
std::optional<std::vector<int>> distinctIds(const std::vector<double>& stored, std::size_t from, int maxId) {
  std::vector<int> ids(stored.size());
  std::set<int> seen;
  for (std::size_t i = from; i < stored.size(); ++i) {
    if (!wholeIn(stored[i], 1, maxId)) return std::nullopt;
    ids[i] = static_cast<int>(stored[i]);
    if (!seen.insert(ids[i]).second) return std::nullopt;
  }
  return ids;
}

enum class Read { absent, bad, restored };

struct Reader {
  const KeyValueStore& so;
  const std::string& key;

  Read operator()(bool* v) const { return take(so.getBool(key), *v); }
  Read operator()(const IntSlot& s) const {
    const auto got = so.getInt(key);
    if (got && (*got < s.range.lo || *got > s.range.hi)) return Read::bad;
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
    if (got && !isFlagArrayOf(*got, s.var->size())) return Read::bad;
    return take(got, *s.var);
  }
  Read operator()(const ItemIdsSlot& s) const {
    const auto got = so.getNumbers(key);
    if (!got) return absentOrBad();
    return take(distinctIds(*got, 0, s.maxId), *s.var);
  }
  Read operator()(const SeedboxSlot& s) const {
    const auto got = so.getNumbers(key);
    if (!got) return absentOrBad();
    if (got->size() != s.var->size() || got->empty() || (*got)[kSeedboxUnusedSlot] != kSeedboxUnusedValue) {
      return Read::bad;
    }
    return take(distinctIds(*got, kSeedboxUnusedSlot + 1, s.maxId), *s.var);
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
    if (flags.size() != length || flags.empty() || !flags.front().empty()) return false;
    for (std::size_t i = kFirstFlag; i < flags.size(); ++i)
      if (flags[i] != kFlagTrue && flags[i] != kFlagFalse) return false;
    return true;
  }
};

}  // namespace

Ads& SaveRecord::ads() { return static_cast<Ads&>(*this); }

void SaveRecord::saveFun() {
  if (!ads().once || !MyVar::so) return;
  KeyValueStore& so = *MyVar::so;
  for (const Entry& e : recordEntries(ads())) std::visit(Writer{so, e.key}, e.slot);
  so.flush();
}

void SaveRecord::loadFun() {
  if (!MyVar::so) return;
  const KeyValueStore& so = *MyVar::so;
  const LogFn& log = ads().host().log();
  for (const Entry& e : recordEntries(ads())) {
    if (std::visit(Reader{so, e.key}, e.slot) == Read::bad && log) {
      log("save record: key '" + e.key + "' holds a bad value; the field keeps its default");
    }
  }
  // No save writes "once", so after a restore the once-only game set-up runs again on the first scene; a
  // record that holds the key anyway is not followed, as that set-up starts the clock and wires the controls.
  ads().once = false;
}

void SaveRecord::loadbtn_fun(const PointerEvent&) {
  // The button is offered only for such a record; checked again so that no other record moves the view.
  if (!canContinue()) return;
  ads().playSound("Button");
  if (!ads().adFree) ads().showSmartBanner();
  loadFun();
  MyVar::monopen = true;
  ads().gametimeStart = true;
  ads().restartPacingTimer();  // counting on from the restored timeCnt, whatever the ad-free setting
  ads().gotoAndStop(MyVar::lastFrame);
}

bool SaveRecord::canContinue() {
  if (!MyVar::so || MyVar::so->size() == 0) return false;
  const std::optional<int32_t> last = MyVar::so->getInt("lastFrame");
  return last && *last >= kMain && *last <= kFinalpages;
}

void SaveRecord::registerSaveFields(FieldRegistry& root) {
  root.bind("clueArr", clueArr);
  root.bind("backArray", backArray);
  root.bind("puzzlearry", puzzlearry);
  root.bind("arr", arr);
  root.bind("dummyarry", dummyarry);
  root.bind("objectTaken", objectTaken);
  root.bind("ans", ans);
  root.bind("gesec", gesec);
  root.bind("sub", sub);
  root.bind("mm", mm);
  root.bind("ksk", ksk);
}

}  // namespace bg
