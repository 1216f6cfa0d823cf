// The state store: its fields, defaults and order as the driver sees them, reset_fun, the flag-array helpers
// and the driver's refusal of values of the wrong type.
#include "state/my_var.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/driver/field_registry.h"

namespace bg {
namespace {

using nlohmann::json;

// The fields are static, so a registry built for this one call can read them all. The dump is
// returned as a JSON value of its own, which outlives the registry and stays as it was when later
// tests change the fields.
json dumpMyVar() {
  FieldRegistry registry;
  MyVar::registerFields(registry);
  return registry.dump();
}

// Taken before any test runs: the store's fields are initialised before this file's own globals.
const json kStartDump = dumpMyVar();

// Every field in declaration order.
// clang-format off
const std::vector<std::string> kDeclarationOrder = {
    "yes_Clicked", "no_Clicked", "screenDismiss", "lastFrame", "TopCount", "DragClip", "panelFrame", "bgf",
    "HitClip", "menu_clicked", "cframe", "downPressed", "monopen", "monVal", "Hint_clicked", "FrmArr",
    "KeyTakeArr", "KeyHitArr", "KettleTakeArr", "KettleHitArr", "BowlTakeArr", "BowlHitArr", "MilkcanTakeArr",
    "MilkcanHitArr", "AxeTakeArr", "AxeHitArr", "TrowelTakeArr", "TrowelHitArr", "EggTakeArr", "EggHitArr",
    "GrapesTakeArr", "GrapesHitArr", "CarrotTakeArr", "CarrotHitArr", "PieceTakeArr", "PieceHitArr",
    "SeedboxArr", "SeedboxTakeArr", "SeedboxHitArr", "HammerHitArr", "ScissorsHitArr", "FlowerHitArr",
    "ForkHitArr", "OpenArr", "hammerNum", "lensNum", "cupNum", "book1Num", "carrotseedNum", "apple1Num",
    "swordNum", "driller1Num", "magnetNum", "fork1Num", "ricestrawNum", "steelhammerNum", "thermometreNum",
    "scissorsNum", "bone1Num", "rodNum", "iconboxNum", "icon1Num", "lock1Num", "knifeNum", "FlowerCount",
    "EggCount", "GrapesCount", "CarrotCount", "EggTakeCount", "GrapesTakeCount", "CarrotTakeCount",
    "SeedboxTakeCount", "FlowerHitCount", "EggHitCount", "GrapesHitCount", "CarrotHitCount", "WoodClue",
    "WoodDone", "SizeClue", "SizeDone", "BookClue", "BookDone", "ArrowClue", "ArrowDone", "SymbolClue",
    "SymbolDone", "LevelClue", "LevelDone", "IconClue", "IconDone", "ColorClue", "ColorDone", "AppleClue",
    "AppleDone", "LeafClue1", "LeafClue2", "LeafClue3", "LeafDone", "SwapMoveDone", "SwapMove_Done",
    "FarmDone",
    "hammer1_hitted", "hammer2_hitted", "hammer3_hitted", "hammer4_hitted", "hammer5_hitted", "sword_hitted",
    "driller1_hitted", "magnet_hitted", "steelhammer_hitted", "ricestraw_hitted", "cup_hitted",
    "thermometre_hitted", "scissors1_hitted", "scissors2_hitted", "Flowers_hitted", "carrotseed_hitted",
    "kettle_hitted", "kettle1_hitted", "kettle2_hitted", "kettle3_hitted", "kettle4_hitted", "Eggs_hitted",
    "Grapes_hitted", "Carrots_hitted", "All_hitted", "rod_hitted", "bone1_hitted", "icon1_hitted",
    "lock1_hitted", "Pieces_hitted", "knife_hitted", "lens_hitted", "fork1_hitted", "fork2_hitted",
    "fork3_hitted", "FlowerAddDone"};
// clang-format on

// Number of elements of each flag array, element 0 included.
const std::map<std::string, std::size_t> kFlagArrayLengths = {
    {"FrmArr", 40},       {"KeyTakeArr", 3},     {"KeyHitArr", 3},      {"KettleTakeArr", 3}, {"KettleHitArr", 5},
    {"BowlTakeArr", 4},   {"BowlHitArr", 3},     {"MilkcanTakeArr", 3}, {"MilkcanHitArr", 3}, {"AxeTakeArr", 3},
    {"AxeHitArr", 3},     {"TrowelTakeArr", 3},  {"TrowelHitArr", 3},   {"EggTakeArr", 4},    {"EggHitArr", 4},
    {"GrapesTakeArr", 3}, {"GrapesHitArr", 3},   {"CarrotTakeArr", 4},  {"CarrotHitArr", 4},  {"PieceTakeArr", 3},
    {"PieceHitArr", 3},   {"SeedboxTakeArr", 4}, {"SeedboxHitArr", 4},  {"HammerHitArr", 6},  {"ScissorsHitArr", 3},
    {"FlowerHitArr", 4},  {"ForkHitArr", 4},     {"OpenArr", 9}};

// Scalars whose default is not false or 0.
const std::map<std::string, json> kOtherDefaults = {
    {"panelFrame", 1.0}, {"bgf", 1}, {"cframe", 1}, {"SeedboxArr", json::array({"", 39, 40, 41})}};

// The size check must come first: sizes are unsigned, so for a name shorter than the tail the
// subtraction would wrap to a huge position and compare would throw. "EggCount" with "Count"
// compares from position 3.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The default each field must hold, from its kind: the few listed above, flag arrays by their length, 0 for
// the ints (`lastFrame` and the names ending in Num or Count), false for every other field.
json expectedDefault(const std::string& name) {
  // The two tables are asked before the rule on names, which would answer false for `panelFrame`,
  // `bgf`, `cframe` and the arrays.
  if (auto it = kOtherDefaults.find(name); it != kOtherDefaults.end()) return it->second;
  if (auto it = kFlagArrayLengths.find(name); it != kFlagArrayLengths.end()) {
    // Element 0 is the empty text and the loop starts at 1, so a listed length of 3 gives "",
    // "false", "false".
    json flags = json::array({""});
    for (std::size_t i = 1; i < it->second; ++i) flags.push_back("false");
    return flags;
  }
  // Both branches are wrapped in json on purpose. A plain 0 and false would meet in the common
  // type int, and the flags would then be expected as the number 0, which the type check in
  // ProcessStartsWithEveryDefault tells apart from false.
  const bool isInt = endsWith(name, "Num") || endsWith(name, "Count") || name == "lastFrame";
  return isInt ? json(0) : json(false);
}

// The store's fields are static and so shared by all tests in the process. Each test here gets its
// own registry over those same fields, and they are reset on both sides of it.
class MyVarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MyVar::reset_fun();
    MyVar::registerFields(registry);
  }
  // This also runs after a failed ASSERT, so a test that stops halfway does not hand its changed
  // fields to the next one.
  void TearDown() override { MyVar::reset_fun(); }

  FieldRegistry registry;
};

TEST(MyVarFields, RegistersEveryFieldOnceInDeclarationOrder) {
  FieldRegistry registry;
  MyVar::registerFields(registry);
  // Comparing whole vectors makes a missing name, a name registered twice and a changed order all
  // fail.
  EXPECT_EQ(registry.names(), kDeclarationOrder);

  std::set<std::string> notSaved;
  // The lambda takes the field as auto& because the fields have different types; only the name and
  // the saved mark matter here.
  MyVar::forEachField([&](const char* name, auto&, MyVar::Saved saved) {
    if (saved == MyVar::Saved::no) notSaved.insert(name);
  });
  const std::set<std::string> skippedBySave = {"yes_Clicked", "no_Clicked", "screenDismiss",
                                               "monopen",     "monVal",     "Hint_clicked"};
  EXPECT_EQ(notSaved, skippedBySave);
}

TEST(MyVarFields, ProcessStartsWithEveryDefault) {
  // The loop below visits only the names that are in the dump, so a field missing from it would go
  // unnoticed without this count.
  ASSERT_EQ(kStartDump.size(), kDeclarationOrder.size());
  for (const auto& [name, value] : kStartDump.items()) {
    const json expected = expectedDefault(name);
    EXPECT_EQ(value, expected) << name;
    // json compares 1 and 1.0 as equal, so the kind of number is checked on its own.
    EXPECT_EQ(value.type(), expected.type()) << name;
  }
}

// A value of the field's own JSON type that differs from `v` in value and, for arrays, in length.
json changed(const json& v) {
  // The order of these tests matters: is_number is also true for a floating number, so the float
  // case has to be taken first to keep its type. `panelFrame` goes from 1.0 to 1.5, `cframe` from
  // 1 to 8.
  if (v.is_boolean()) return !v.get<bool>();
  if (v.is_number_float()) return v.get<double>() + 0.5;
  if (v.is_number()) return v.get<int>() + 7;
  // Element 0 is a text in both kinds of array, so element 1 tells ids from flags. The size is
  // checked first because reading past the end of a const JSON array is undefined. The result has
  // two elements, shorter than every array in the store.
  const bool ids = v.size() > 1 && v[1].is_number();
  return ids ? json::array({"", 38}) : json::array({"", "true"});
}

TEST_F(MyVarTest, ResetFunRestoresEveryFieldWithFreshArrays) {
  for (const auto& name : registry.names()) {
    const json next = changed(registry.get(name));
    // Reading the value back proves that the field really left its default; otherwise the
    // comparison after the reset could pass without the reset doing anything.
    ASSERT_TRUE(registry.set(name, next)) << name;
    ASSERT_EQ(registry.get(name), next) << name;
  }
  setFlag(MyVar::FrmArr, 1);
  MyVar::lens_hitted = true;

  MyVar::reset_fun();

  EXPECT_EQ(json(registry.dump()), kStartDump);
  // The loop above cut each flag array to two elements, so a reset that only turned the flags back
  // to "false" would fail here. `FrmArr` has to grow from 2 elements to 40.
  for (const auto& [name, length] : kFlagArrayLengths) EXPECT_EQ(registry.get(name).size(), length) << name;
  EXPECT_EQ(MyVar::FrmArr, makeFlagArray(40));
  EXPECT_EQ(MyVar::SeedboxArr[1], 39);
}

TEST_F(MyVarTest, FieldsAreSharedWithTheRegistry) {
  setFlag(MyVar::OpenArr, 8);
  MyVar::TopCount = 12;
  // Index 8 is the last flag of `OpenArr`, whose nine elements include element 0. The registry
  // shows the flag as the text "true", not as a Boolean.
  EXPECT_EQ(registry.get("OpenArr")[8], "true");
  EXPECT_EQ(registry.get("TopCount"), 12);

  ASSERT_TRUE(registry.set("KeyHitArr", json::array({"", "false", "true"})));
  ASSERT_TRUE(registry.set("SeedboxArr", json::array({"", 41, 40, 39})));
  EXPECT_TRUE(isFlagSet(MyVar::KeyHitArr, 2));
  // The driver's form has an empty text in element 0, while the int vector holds 0 there.
  EXPECT_EQ(MyVar::SeedboxArr, (std::vector<int>{0, 41, 40, 39}));
}

TEST_F(MyVarTest, ResetFunLeavesTheLocalStoreOpen) {
  // The clock value gives each run a directory of its own, so a file left by an earlier run cannot
  // be opened here.
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const auto dir = std::filesystem::temp_directory_path() / ("bg-myvar-" + std::to_string(stamp));
  std::filesystem::create_directories(dir);
  MyVar::so = KeyValueStore::open(dir.string(), "Bramblegate", [](const std::string&) {});
  ASSERT_TRUE(MyVar::so);
  MyVar::so->set("lastFrame", 7);
  // This pointer is kept only to compare identity: a store closed and opened again could hold the
  // same values and still not be the same object.
  const KeyValueStore* before = MyVar::so.get();

  MyVar::reset_fun();

  EXPECT_EQ(MyVar::so.get(), before);
  EXPECT_EQ(MyVar::so->getInt("lastFrame"), 7);
  // The reset in TearDown leaves `so` alone, as this test shows, so it is released here. It goes
  // before the directory does, so that no later test inherits a store whose directory is deleted.
  MyVar::so.reset();
  std::filesystem::remove_all(dir);
}

TEST_F(MyVarTest, RegistryRefusesValuesOfTheWrongType) {
  struct Case {
    const char* field;
    json value;
  };
  // The values just outside the int range are computed as long long, since adding 1 to INT_MAX as
  // an int would overflow. The `SeedboxArr` rows cover a fraction, a missing empty first element,
  // an empty array and an id given as text.
  const std::vector<Case> cases = {
      {"DragClip", 1},
      {"DragClip", "true"},
      {"TopCount", true},
      {"TopCount", 1.5},
      {"TopCount", "3"},
      {"TopCount", static_cast<long long>(INT_MAX) + 1},
      {"TopCount", static_cast<long long>(INT_MIN) - 1},
      {"panelFrame", true},
      {"panelFrame", "1"},
      {"FrmArr", "true"},
      {"FrmArr", json::array({"", true})},
      {"FrmArr", json()},
      {"FrmArr", json::object({{"1", "true"}})},
      {"SeedboxArr", json::array({"", 39.5})},
      {"SeedboxArr", json::array({39, 40, 41})},
      {"SeedboxArr", json::array()},
      {"SeedboxArr", json::array({"", "39"})},
  };
  for (const auto& c : cases) {
    // A refusal has to leave the old value whole, so the field is compared as well as the result.
    // An array refused at its second element must not have been partly written.
    const json before = registry.get(c.field);
    EXPECT_FALSE(registry.set(c.field, c.value)) << c.field << " = " << c.value;
    EXPECT_EQ(registry.get(c.field), before) << c.field << " = " << c.value;
  }

  // The two ends of the int range are accepted, one step inside the values refused above. A whole
  // number is also accepted for the floating `panelFrame`, although a fraction is refused for an
  // int.
  EXPECT_TRUE(registry.set("TopCount", INT_MAX));
  EXPECT_TRUE(registry.set("TopCount", INT_MIN));
  EXPECT_EQ(MyVar::TopCount, INT_MIN);
  EXPECT_TRUE(registry.set("panelFrame", 2));
  EXPECT_EQ(MyVar::panelFrame, 2.0);
}

// The length counts element 0, so 4 gives three flags and 1 gives none. Length 0 has no room even
// for the empty first element.
TEST(FlagArray, FreshArrayHasEmptyFirstElementThenFalse) {
  EXPECT_EQ(makeFlagArray(4), (FlagArray{"", "false", "false", "false"}));
  EXPECT_EQ(makeFlagArray(1), (FlagArray{""}));
  EXPECT_TRUE(makeFlagArray(0).empty());
}

TEST(FlagArray, ReadsOnlyTheTextTrueAtAFlagIndex) {
  const FlagArray flags = {"true", "true", "false", "TRUE", " true", "1"};
  // Index 0 reads false although its text here is "true", because flags start at 1. Index 6 is the
  // first one past the end, and the negative and extreme indexes must read false instead of
  // reaching outside the array.
  const std::vector<std::pair<int, bool>> reads = {{1, true},   {0, false},       {2, false},      {3, false},
                                                   {4, false},  {5, false},       {6, false},      {100, false},
                                                   {-1, false}, {INT_MAX, false}, {INT_MIN, false}};
  for (const auto& [k, set] : reads) EXPECT_EQ(isFlagSet(flags, k), set) << k;
  EXPECT_FALSE(isFlagSet(FlagArray{}, kFirstFlag));
}

TEST(FlagArray, SetsOnlyExistingFlags) {
  FlagArray flags = makeFlagArray(3);
  setFlag(flags, 2);
  EXPECT_EQ(flags, (FlagArray{"", "false", "true"}));
  // Index 0 would overwrite the empty first element and 3 equals the size, so each of these writes
  // must be ignored without growing the array.
  for (int k : {0, 3, -1, INT_MAX}) setFlag(flags, k);
  EXPECT_EQ(flags, (FlagArray{"", "false", "true"}));
}

}  // namespace
}  // namespace bg
