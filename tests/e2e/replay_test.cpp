// Replays: one scripted play through the driver, run twice in fresh processes, ends in the same state
// to the last field, and in the state a player would expect.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bg::test {
namespace {

// Splash, Play, Next, the trowel, the hammer dug up in "f1", a pause, the four pegs of "f3", and a walk back.
const char* kScript = R"(wait 15200
service admob close
wait 0
tap play_btn
tap next_btns
tap Clip1.trowel1
wait 1200
tap Right_btn
tap Clip2.mv9
drag pannals.content.md1 Clip2.mv9.box1.mchit1
wait 3000
tap Clip2.mv9.box1.hammer
wait 1200
tap mute_btn
wait 4000
tap mute_bg.CloseMcBtn
tap Down_btn
tap Right_btn
tap Right_btn
tap Clip4.mv26
drag pannals.content.md2 Clip4.mv26.hammer1.mchit1
wait 2500
drag pannals.content.md2 Clip4.mv26.hammer2.mchit1
wait 2500
drag pannals.content.md2 Clip4.mv26.hammer3.mchit1
wait 2500
drag pannals.content.md2 Clip4.mv26.hammer4.mchit1
wait 2500
tap Down_btn
tap Left_btn
wait 1000
dump
)";

// The final `dump` of one run of the program on `script`, and its exit status.
nlohmann::json runOnce(const std::string& script, int* status) {
  char tmpl[] = "/tmp/bg-replay-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string path = dir + "/script.txt";
  std::ofstream(path) << script;
  std::string cmd = std::string(BG_BINARY) + " --headless --script " + path + " --data-dir " + dir;
  FILE* p = popen(cmd.c_str(), "r");
  nlohmann::json dump;
  char buf[1 << 16];
  std::string line;
  while (p && fgets(buf, sizeof buf, p)) {
    line += buf;
    if (line.back() != '\n') continue;
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.value("reply", "") == "dump") dump = j;
    if (j.is_object() && j.contains("error")) ADD_FAILURE() << line;
    line.clear();
  }
  int st = p ? pclose(p) : -1;
  *status = WEXITSTATUS(st);
  std::string rm = "rm -rf " + dir;
  (void)std::system(rm.c_str());
  return dump;
}

TEST(Replay, AScriptedPlayEndsInTheSameStateEveryTimeAndTheExpectedOne) {
  int s1 = 0, s2 = 0;
  nlohmann::json a = runOnce(kScript, &s1);
  nlohmann::json b = runOnce(kScript, &s2);
  ASSERT_EQ(s1, 0);
  ASSERT_EQ(s2, 0);
  ASSERT_FALSE(a.is_null());
  EXPECT_EQ(a, b);
  EXPECT_EQ(a["label"], "f2");
  EXPECT_EQ(a["state"]["SizeClue"], true);
  EXPECT_EQ(a["state"]["HammerHitArr"], (nlohmann::json{"", "true", "true", "true", "true", "false"}));
  EXPECT_EQ(a["state"]["TrowelHitArr"][1], "true");
  EXPECT_EQ(a["root"]["array"], (nlohmann::json{2}));  // the hammer is back, the trowel used
  // 20.4 s pass from Next to the dump; the clock counts 5 s before the pause and, restarted when the
  // pause ends at 9.4 s, 11 more: 16 seconds, 7 points each.
  EXPECT_EQ(a["root"]["timerunss"], 16);
  EXPECT_EQ(a["root"]["score"], 16 * 7);
}

}  // namespace
}  // namespace bg::test
