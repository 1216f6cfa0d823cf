// The save record: every key written and read back, the one key shared by two fields, the set-up guard,
// damaged and partial records keeping defaults, and when Continue is offered and what it does.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/driver/field_registry.h"
#include "platform/store/kv_store.h"
#include "state/my_var.h"
#include "tests/game/game_harness.h"

namespace bg {
namespace {

using nlohmann::json;

constexpr const char* kStoreName = "Bramblegate";

// Root fields the record holds, with values a game could have and that differ from the defaults.
const std::map<std::string, json> kRootValues = {
    // The strip that the record's flags (every one set, each count at 1) say is held: the four counted items.
    {"array", json::array({15, 28, 30, 31})},
    {"timerunss", 187},
    {"min", "03"},
    {"sec", "07"},
    {"score", 1309},
    {"timeCnt", 233.0},
    {"gameStatus", true},
    {"ans", 40},
    {"clueArr", json::array({"clue"})},
    {"backArray", json::array({"b1"})},
    {"puzzlearry", json::array({"p1", "p2"})},
    {"ksk", 4},
    {"objectTaken", 2},
    {"gesec", 9},
    {"sub", 1},
    {"mm", 3},
};

// Keys of the record besides the state store's own.
const std::set<std::string> kRootKeys = {
    "lastFrame",  "array",       "timerunss",      "min",        "sec",       "score",      "timeCnt",
    "gameStatus", "ans",         "dummymovieclip", "anothermov", "gid",       "cleartimer", "subSoundObj",
    "bgSndObj",   "sizingMc",    "pFrame",         "clueArr",    "backArray", "puzzlearry", "arr",
    "ksk",        "objectTaken", "gesec",          "sub",        "mm"};

// State-store values that a plain rule (true, 1, every flag set) would not give well.
const std::map<std::string, json> kStoreOverrides = {
    {"lastFrame", 7},
    {"TopCount", 12},
    {"cframe", 7},
    {"bgf", 5},
    {"panelFrame", 2.5},
    {"SeedboxArr", json::array({"", 41, 39, 40})},
    // The three flowers cut and one placed leave two held: one would be a flower lost in the hand.
    {"FlowerCount", 2}};

// A saved value for every saved state-store field: true for flags, 1 for ints, every element of a flag
// array set, and the overrides above.
std::map<std::string, json> storeValues(const FieldRegistry& state) {
  std::map<std::string, json> values;
  MyVar::forEachField([&](const char* name, auto&, MyVar::Saved saved) {
    if (saved == MyVar::Saved::no) return;
    if (auto it = kStoreOverrides.find(name); it != kStoreOverrides.end()) {
      values[name] = it->second;
      return;
    }
    json v = state.get(name);
    if (v.is_boolean()) {
      v = true;
    } else if (v.is_number_integer()) {
      v = 1;
    } else {
      for (std::size_t i = kFirstFlag; i < v.size(); ++i) v[i] = kFlagTrue;
    }
    values[name] = v;
  });
  return values;
}

class SaveRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(game.run("wait 0\n"), 0) << game.output();
    ads().registerFields(root);
    MyVar::registerFields(state);
    for (const auto& [name, v] : kRootValues) defaults[name] = root.get(name);
    stored = storeValues(state);
    for (const auto& [name, v] : stored) defaults[name] = state.get(name);
    for (const auto& [name, v] : kRootValues) stored[name] = v;
  }

  Ads& ads() { return game.ads(); }
  KeyValueStore& so() { return *MyVar::so; }
  FieldRegistry& registryOf(const std::string& name) { return kRootValues.count(name) ? root : state; }

  void setFields(const std::map<std::string, json>& values) {
    for (const auto& [name, v] : values) ASSERT_TRUE(registryOf(name).set(name, v)) << name << " = " << v;
  }
  // Saves as the deactivation of a game in play does, then opens the store again from its file.
  void saveAndReopen() {
    ads().once = true;
    ads().record().saveFun();
    MyVar::so = KeyValueStore::open(game.dataDir(), kStoreName, nullptr);
  }
  // Saves a record of `stored`, then puts every field back to its default.
  void saveStoredRecord() {
    setFields(stored);
    saveAndReopen();
    setFields(defaults);
  }
  json field(const std::string& name) { return registryOf(name).get(name); }

  test::GameHarness game;
  FieldRegistry root, state;
  std::map<std::string, json> defaults, stored;
};

TEST_F(SaveRecordTest, EveryKeyIsWrittenToDiskAndReadBack) {
  saveStoredRecord();

  std::set<std::string> expectedKeys = kRootKeys;
  MyVar::forEachField([&](const char* name, auto&, MyVar::Saved saved) {
    if (saved == MyVar::Saved::yes) expectedKeys.insert(name);
  });
  std::set<std::string> keys;
  for (const auto& [key, v] : so().values()) keys.insert(key);
  EXPECT_EQ(keys, expectedKeys);
  // Handles and references name nothing from an earlier run: no timer, no object.
  for (const char* key : {"gid", "cleartimer"}) EXPECT_EQ(so().getInt(key), 0) << key;
  for (const char* key : {"dummymovieclip", "anothermov", "subSoundObj", "bgSndObj", "sizingMc", "pFrame"}) {
    EXPECT_EQ(so().getText(key), "") << key;
  }

  ads().record().loadFun();
  for (const auto& [name, v] : stored) {
    EXPECT_EQ(field(name), v) << name;
    EXPECT_EQ(field(name).type(), v.type()) << name;  // 233 and 233.0 compare equal
  }
}

TEST_F(SaveRecordTest, ArrHoldsDummyarryAndRestoresIntoBoth) {
  ASSERT_TRUE(root.set("arr", json::array({"from arr"})));
  ASSERT_TRUE(root.set("dummyarry", json::array({"from dummyarry"})));
  saveAndReopen();
  EXPECT_EQ(so().getTexts("arr"), std::vector<std::string>{"from dummyarry"});

  ASSERT_TRUE(root.set("arr", json::array()));
  ASSERT_TRUE(root.set("dummyarry", json::array()));
  ads().record().loadFun();
  EXPECT_EQ(root.get("arr"), json::array({"from dummyarry"}));
  EXPECT_EQ(root.get("dummyarry"), json::array({"from dummyarry"}));
}

TEST_F(SaveRecordTest, SavesOnlyAfterTheSetUpAndNeverKeepsOnce) {
  so().set("lastFrame", int32_t{5});
  so().flush();
  ads().once = false;
  ASSERT_TRUE(root.set("score", 99));
  ads().record().saveFun();
  EXPECT_EQ(so().keyCount(), 1u) << "a save before the once-only set-up must leave the record alone";

  saveAndReopen();
  EXPECT_FALSE(so().has("once"));

  // Even a record that holds "once" restores to a game whose set-up runs again.
  so().set("once", true);
  ads().once = true;
  ads().record().loadFun();
  EXPECT_FALSE(ads().once);
}

struct Damage {
  const char* what;
  std::string key;
  std::optional<StoreValue> value;  // nullopt: the key is missing
};

TEST_F(SaveRecordTest, DamagedOrMissingKeyKeepsOnlyThatFieldsDefault) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  using Texts = std::vector<std::string>;
  using Numbers = std::vector<double>;
  const std::vector<Damage> damages = {
      {"missing int", "score", std::nullopt},
      {"missing flag array", "OpenArr", std::nullopt},
      {"missing list", "array", std::nullopt},
      {"int as text", "score", std::string("1309")},
      {"Boolean as int", "gameStatus", int32_t{1}},
      {"int as Number", "lastFrame", 7.0},
      {"Number as text", "panelFrame", std::string("2.5")},
      {"flag array as numbers", "FrmArr", Numbers{0, 1}},
      {"flag array too short", "KeyHitArr", Texts{"", "true"}},
      {"flag array too long", "KeyHitArr", Texts{"", "true", "true", "true"}},
      {"flag of another text", "OpenArr", Texts{"", "true", "TRUE", "true", "true", "true", "true", "true", "1"}},
      {"element 0 not empty", "KettleTakeArr", Texts{"false", "true", "true"}},
      {"lastFrame above the screens", "lastFrame", int32_t{99}},
      {"lastFrame not a scene", "lastFrame", int32_t{3}},
      {"TopCount above the close-ups", "TopCount", int32_t{77}},
      {"TopCount negative", "TopCount", int32_t{-1}},
      {"cframe not a screen", "cframe", int32_t{0}},
      {"cframe past the last screen", "cframe", int32_t{11}},
      {"taken flag of 2", "hammerNum", int32_t{2}},
      {"more eggs than exist", "EggCount", int32_t{9}},
      {"negative score", "score", int32_t{-5}},
      {"timeCnt not a number", "timeCnt", nan},
      {"timeCnt beyond an advert wait", "timeCnt", 1e9},
      {"clock text not digits", "min", std::string("3:0")},
      {"inventory id 0", "array", Numbers{12, 0}},
      {"inventory id 43", "array", Numbers{43}},
      {"inventory id twice", "array", Numbers{12, 3, 12}},
      {"inventory id not whole", "array", Numbers{2.5}},
      {"inventory as texts", "array", Texts{"12"}},
      {"seed boxes too few", "SeedboxArr", Numbers{0, 39, 40}},
      {"seed box id out of range", "SeedboxArr", Numbers{0, 39, 40, 43}},
      {"seed box id twice", "SeedboxArr", Numbers{0, 39, 39, 41}},
      {"seed box slot 0 used", "SeedboxArr", Numbers{39, 40, 41, 39}},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    saveStoredRecord();
    if (d.value) {
      so().set(d.key, *d.value);
    } else {
      so().remove(d.key);
    }
    ads().record().loadFun();
    // Keys the rest of the record decides (the score and the clock texts from the seconds, `cframe` of an
    // open close-up from the screen, the strip from the taken and used flags) come back as the rest of this
    // whole record says. A damaged flag or count changes which items are held, so the strip is left to the
    // damaged records test then.
    const std::set<std::string> derived = {"score", "min", "sec", "cframe", "array"};
    for (const auto& [name, v] : stored) {
      if (name == "array" && d.key != "array") continue;
      EXPECT_EQ(field(name), name == d.key && !derived.count(name) ? defaults[name] : v) << name;
    }
  }
}

TEST_F(SaveRecordTest, RecordWithOnlyLastFrameRestoresDefaults) {
  so().set("lastFrame", int32_t{6});
  ads().record().loadFun();
  EXPECT_EQ(MyVar::lastFrame, 6);
  for (const auto& [name, v] : defaults) {
    if (name != "lastFrame") {
      EXPECT_EQ(field(name), v) << name;
    }
  }
}

struct ContinueCase {
  const char* what;
  std::map<std::string, StoreValue> record;
  bool offered;
};

TEST_F(SaveRecordTest, ContinueIsOfferedOnlyForAScreenToContinueOn) {
  const std::vector<ContinueCase> cases = {
      {"empty store", {}, false},
      {"no lastFrame", {{"score", int32_t{420}}}, false},
      {"lastFrame 0", {{"lastFrame", int32_t{0}}}, false},
      {"the instructions", {{"lastFrame", int32_t{3}}}, false},
      {"first scene", {{"lastFrame", int32_t{4}}}, true},
      {"last scene", {{"lastFrame", int32_t{9}}}, true},
      {"final page", {{"lastFrame", int32_t{10}}}, true},
      {"past the final page", {{"lastFrame", int32_t{11}}}, false},
      {"lastFrame as text", {{"lastFrame", std::string("5")}}, false},
      {"lastFrame as Number", {{"lastFrame", 5.0}}, false},
  };
  for (const ContinueCase& c : cases) {
    SCOPED_TRACE(c.what);
    so().clear();
    for (const auto& [key, v] : c.record) so().set(key, v);
    EXPECT_EQ(ads().record().canContinue(), c.offered);
  }
}

TEST_F(SaveRecordTest, ContinueRestoresAndEntersTheSavedScreen) {
  // A scene with the exit door still shut (an open one would send the set-up on to the final page).
  stored["KeyHitArr"] = json::array({"", "true", "false"});
  for (int screen : {6, 10}) {
    SCOPED_TRACE(screen);
    stored["lastFrame"] = screen;
    saveStoredRecord();
    ads().once = false;
    ads().loadbtn_fun(PointerEvent{});
    EXPECT_EQ(ads().currentFrame(), screen);
    EXPECT_EQ(ads().clock().score(), kRootValues.at("score"));
    // The exit key is taken and, with the exit door shut again, not used up: it joins the strip.
    EXPECT_EQ(ads().inventory().array, (std::vector<int>{15, 28, 30, 31, 42}));
    EXPECT_EQ(root.get("subSoundClass"), "Button");
    EXPECT_TRUE(MyVar::monopen);
    if (screen == 10) {
      Clip* total = ads().screenChild("total_txt");
      ASSERT_NE(total, nullptr);
      EXPECT_EQ(total->text(), kRootValues.at("score").dump());
    } else {
      EXPECT_TRUE(ads().gametimeStart);
      EXPECT_TRUE(ads().once) << "the once-only set-up runs again on the first scene after Continue";
    }
  }
}

TEST_F(SaveRecordTest, ContinueWithoutAnOfferChangesNothing) {
  so().set("lastFrame", int32_t{99});
  so().set("score", int32_t{500});
  const int screen = ads().currentFrame();
  ads().loadbtn_fun(PointerEvent{});
  EXPECT_EQ(ads().currentFrame(), screen);
  EXPECT_EQ(ads().clock().score(), 0);
  EXPECT_FALSE(ads().gametimeStart);
  EXPECT_FALSE(MyVar::monopen);
}

// --- through the real game: one run leaves the app, the next one starts from the menu

using test::GameHarness;

std::string toMenu() { return "wait " + std::to_string(GameHarness::kSplashMs) + "\nservice admob close\nwait 0\n"; }

// The run's log lines other than the services' ("[AdMobExample] ...") and the network's ("Came..."): the
// warnings, of which a clean save and Continue write none.
std::vector<std::string> warnings(const GameHarness& game) {
  std::vector<std::string> w;
  for (const std::string& line : game.logs())
    if (!line.starts_with("[AdMobExample] ") && !line.starts_with("Came")) w.push_back(line);
  return w;
}

// The reply of the first `dump` in the run, or null.
json firstDump(const GameHarness& game) {
  for (const json& r : game.replies())
    if (r.value("reply", "") == "dump") return r;
  return nullptr;
}

TEST(SaveAndContinue, GameLeftInPlayContinuesOnItsScreen) {
  GameHarness game;
  ASSERT_EQ(game.run(GameHarness::newGame() + "tap Right_btn\nset Ads.score 140\nset Ads.timerunss 20\n"
                                              "set KeyTakeArr [\"\",\"true\",\"false\"]\ndeactivate\n"),
            0)
      << game.output();

  ASSERT_EQ(game.run(toMenu() + "tap loadbtn\ndump\n"), 0) << game.output();
  const json dump = firstDump(game);
  ASSERT_TRUE(dump.is_object()) << game.output();
  EXPECT_EQ(dump["label"], "f1");
  EXPECT_EQ(dump["root"]["score"], 140);
  EXPECT_EQ(dump["root"]["timerunss"], 20);
  EXPECT_EQ(dump["state"]["KeyTakeArr"], json::array({"", "true", "false"}));
  EXPECT_EQ(dump["state"]["monopen"], true);
  EXPECT_EQ(dump["root"]["once"], true) << "the once-only set-up runs again after Continue";
}

// A game played (items taken, one used, a close-up retired, seconds counted) and left is saved and continued
// without a warning, and comes back as it was left.
TEST(SaveAndContinue, AGamePlayedAndLeftContinuesWithoutAWarning) {
  GameHarness game;
  const std::string play =
      "tap play_btn\ntap next_btns\ntap Clip1.trowel1\nwait 1200\ntap Right_btn\ntap Clip2.driller1\nwait 1200\n"
      "tap Clip2.mv9\ndrag pannals.content.md1 Clip2.mv9.box1.mchit1\nwait 3000\ntap Clip2.mv9.box1.hammer\n"
      "wait 1200\ntap Down_btn\nwait 2000\ndump\ndeactivate\n";
  ASSERT_EQ(game.run(toMenu() + play), 0) << game.output();
  EXPECT_EQ(warnings(game), std::vector<std::string>{});
  const json left = firstDump(game);
  ASSERT_TRUE(left.is_object()) << game.output();
  ASSERT_EQ(left["root"]["array"], json::array({2, 16})) << "the hammer and the drill held, the trowel used";

  ASSERT_EQ(game.run(toMenu() + "tap loadbtn\ndump\n"), 0) << game.output();
  EXPECT_EQ(warnings(game), std::vector<std::string>{});
  const json continued = firstDump(game);
  ASSERT_TRUE(continued.is_object()) << game.output();
  EXPECT_EQ(continued["label"], "f1");
  for (const char* field : {"array", "score", "timerunss", "min", "sec"})
    EXPECT_EQ(continued["root"][field], left["root"][field]) << field;
  EXPECT_EQ(continued["state"]["FrmArr"], left["state"]["FrmArr"]);
}

TEST(SaveAndContinue, PlayThenLeavingOnTheInstructionsLeavesNoContinue) {
  GameHarness game;
  ASSERT_EQ(game.run(GameHarness::newGame() + "deactivate\n"), 0) << game.output();
  ASSERT_EQ(game.run(toMenu() + "tap play_btn\ndeactivate\n"), 0) << game.output();
  EXPECT_EQ(MyVar::so->keyCount(), 0u);

  ASSERT_EQ(game.run(toMenu() + "tap loadbtn\ndump\n"), 0) << game.output();
  EXPECT_FALSE(game.ads().record().canContinue());
  EXPECT_EQ(firstDump(game)["label"], "playpage");
}

// The record as the game wrote it before the parts' fields moved into tables: one line per key, its value's
// type (the index of StoreValue) and its value in JSON. Saves made by earlier builds must keep loading, and
// a save must keep writing exactly these keys and values. Its flower count (2: three cut, one placed) agrees
// with the other flower fields, so the restore's mend of a unit left in the hand leaves it alone.
const char* kRecordBefore = BG_SOURCE_DIR "/tests/state/record_before.txt";

json storeJson(const StoreValue& v) {
  return std::visit([](const auto& x) { return json(x); }, v);
}

StoreValue storeValueOf(std::size_t type, const json& v) {
  switch (type) {
    case 0: return v.get<bool>();
    case 1: return v.get<int32_t>();
    case 2: return v.get<double>();
    case 3: return v.get<std::string>();
    case 4: return v.get<std::vector<std::string>>();
    default: return v.get<std::vector<double>>();
  }
}

std::map<std::string, std::pair<std::size_t, json>> readRecordBefore() {
  std::map<std::string, std::pair<std::size_t, json>> record;
  std::ifstream in(kRecordBefore);
  std::string key, value;
  std::size_t type = 0;
  while (in >> key >> type && std::getline(in >> std::ws, value)) record[key] = {type, json::parse(value)};
  return record;
}

TEST_F(SaveRecordTest, WritesAndRestoresTheRecordOfEarlierBuilds) {
  const auto before = readRecordBefore();
  ASSERT_FALSE(before.empty()) << "cannot read " << kRecordBefore;

  saveStoredRecord();
  std::map<std::string, std::pair<std::size_t, json>> written;
  for (const auto& [key, v] : so().values()) written[key] = {v.index(), storeJson(v)};
  EXPECT_EQ(written, before);

  so().clear();
  for (const auto& [key, value] : before) so().set(key, storeValueOf(value.first, value.second));
  ASSERT_TRUE(so().flush());
  MyVar::so = KeyValueStore::open(game.dataDir(), kStoreName, nullptr);
  ads().record().loadFun();
  for (const auto& [name, v] : stored) EXPECT_EQ(field(name), v) << name;
}

}  // namespace
}  // namespace bg
