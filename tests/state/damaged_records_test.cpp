// Damaged save records that are valid key by key but not together: a game saved in "f1" with close-up mv9
// open after five counted seconds, then changed on disk, continued and played on. Whatever the record held,
// the continued game keeps its score at seven points a second, counts without overflowing, closes the
// close-up back into its own scene, and names each key it had to put right in one log line.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "clock/play_clock.h"
#include "tests/game/game_harness.h"

namespace bg::test {
namespace {

const std::string kSplash = "wait " + std::to_string(GameHarness::kSplashMs) + "\nservice admob close\nwait 0\n";
constexpr int kSavedSeconds = 5;
constexpr int kSavedScreen = kF1;  // "f1", where mv9 lies
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kMaxSeconds = PlayClock::kMaxSeconds;

struct DamagedRecord {
  const char* what;
  std::vector<std::pair<std::string, StoreValue>> keys;  // written over the saved record
  int seconds;                                           // the seconds the continued game starts from
  std::vector<std::string> logged;                       // keys named in a log line
  std::vector<int> strip = {};                           // the order array of the continued game
};

using Ids = std::vector<double>;
const std::vector<std::pair<std::string, StoreValue>> kEighteenTaken = {
    {"hammerNum", int32_t{1}},
    {"lensNum", int32_t{1}},
    {"cupNum", int32_t{1}},
    {"book1Num", int32_t{1}},
    {"carrotseedNum", int32_t{1}},
    {"apple1Num", int32_t{1}},
    {"swordNum", int32_t{1}},
    {"driller1Num", int32_t{1}},
    {"magnetNum", int32_t{1}},
    {"fork1Num", int32_t{1}},
    {"ricestrawNum", int32_t{1}},
    {"steelhammerNum", int32_t{1}},
    {"thermometreNum", int32_t{1}},
    {"scissorsNum", int32_t{1}},
    {"bone1Num", int32_t{1}},
    {"rodNum", int32_t{1}},
    {"iconboxNum", int32_t{1}},
    {"lock1Num", int32_t{1}},
    {"array", Ids{2, 5, 6, 7, 8, 11, 12, 16, 17, 18, 19, 23, 24, 27, 29, 32, 33, 35}}};

const DamagedRecord kRecords[] = {
    {"score near the int limit", {{"score", int32_t{kIntMax - 3}}}, kSavedSeconds, {"score"}},
    {"seconds near the int limit", {{"timerunss", int32_t{kIntMax - 1}}}, 0, {"timerunss", "score"}},
    {"both at the clock's last second",
     {{"timerunss", int32_t{kMaxSeconds}},
      {"score", int32_t{kMaxSeconds * PlayClock::kScorePerSecond}},
      {"min", std::string("5113056")},
      {"sec", std::string("18")}},
     kMaxSeconds,
     {}},
    {"score not seven points a second", {{"score", int32_t{999}}}, kSavedSeconds, {"score"}},
    {"clock texts of ten digits",
     {{"min", std::string("0000000000")}, {"sec", std::string("9999999999")}},
     kSavedSeconds,
     {"min", "sec"}},
    {"clock texts of another time",
     {{"min", std::string("12")}, {"sec", std::string("34")}},
     kSavedSeconds,
     {"min", "sec"}},
    {"cframe the loader", {{"cframe", int32_t{kLoader}}}, kSavedSeconds, {"cframe"}},
    {"cframe the menu", {{"cframe", int32_t{kPlaypage}}}, kSavedSeconds, {"cframe"}},
    {"cframe the instructions", {{"cframe", int32_t{kInstructions}}}, kSavedSeconds, {"cframe"}},
    {"cframe the final page", {{"cframe", int32_t{kFinalpages}}}, kSavedSeconds, {"cframe"}},
    {"cframe another scene", {{"cframe", int32_t{kF4}}}, kSavedSeconds, {"cframe"}},
    {"a strip rejected whole while its items are taken",
     {{"hammerNum", int32_t{1}}, {"cupNum", int32_t{1}}, {"array", std::vector<std::string>{"6", "2"}}},
     kSavedSeconds,
     {"array"},
     {2, 6}},
    {"a strip of eighteen ids",
     {{"array", Ids{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19}}},
     kSavedSeconds,
     {"array"}},
    {"an item in the strip never taken", {{"array", Ids{6}}}, kSavedSeconds, {"array"}},
    {"a held item missing from the strip", {{"cupNum", int32_t{1}}}, kSavedSeconds, {"array"}, {6}},
    {"an item used up still in the strip",
     {{"cupNum", int32_t{1}}, {"cup_hitted", true}, {"array", Ids{6}}},
     kSavedSeconds,
     {"array"}},
    {"a tool out on a use still in the strip",
     {{"hammerNum", int32_t{1}},
      {"HammerHitArr", std::vector<std::string>{"", "true", "false", "false", "false", "false"}},
      {"array", Ids{2}}},
     kSavedSeconds,
     {"array"}},
    {"the strip as the flags say",
     {{"hammerNum", int32_t{1}}, {"cupNum", int32_t{1}}, {"array", Ids{6, 2}}},
     kSavedSeconds,
     {},
     {6, 2}},
    {"more held items than slots", kEighteenTaken, kSavedSeconds, {"array"}},
    {"every fault at once",
     {{"score", int32_t{kIntMax}}, {"timerunss", int32_t{-1}}, {"sec", std::string("77")}, {"cframe", int32_t{kMain}}},
     0,
     {"timerunss", "score", "min", "sec", "cframe"}},
};

bool logged(const std::vector<std::string>& logs, const std::string& key) {
  return std::any_of(logs.begin(), logs.end(),
                     [&](const std::string& l) { return l.find("save record: key '" + key + "'") == 0; });
}

TEST(DamagedRecords, AContinuedGameIsConsistentAndPlaysOn) {
  for (const DamagedRecord& r : kRecords) {
    SCOPED_TRACE(r.what);
    GameHarness g;
    ASSERT_EQ(g.run(GameHarness::newGame() + "tap Right_btn\ntap Clip2.mv9\nwait 5000\ndeactivate\n"), 0);
    for (const auto& [key, value] : r.keys) MyVar::so->set(key, value);
    MyVar::so->flush();

    // Continue, count two seconds, close the close-up.
    ASSERT_EQ(g.run(kSplash + "tap loadbtn\nwait 2000\ntap Down_btn\nwait 1000\n"), 0) << g.output();
    Ads& a = g.ads();
    const PlayClock& clock = a.clock();
    const int counted = r.seconds == kMaxSeconds ? 0 : 3;  // the clock holds at its last second
    EXPECT_EQ(clock.timerunss(), r.seconds + counted);
    EXPECT_EQ(clock.score(), clock.timerunss() * PlayClock::kScorePerSecond);
    EXPECT_EQ(a.currentFrame(), kSavedScreen) << "Down left the restored scene";
    EXPECT_EQ(MyVar::TopCount, 0);
    const std::vector<std::string> logs = g.logs();
    EXPECT_EQ(a.inventory().array, r.strip);
    for (const char* key : {"score", "timerunss", "min", "sec", "cframe", "array"}) {
      const bool expected = std::find(r.logged.begin(), r.logged.end(), key) != r.logged.end();
      EXPECT_EQ(logged(logs, key), expected) << key;
    }
  }
}

}  // namespace
}  // namespace bg::test
