// Replays: one scripted play through the driver, run twice in fresh processes, ends in the same state
// to the last field, and in the state a player would expect; so does the whole solution, and the solution
// left at the end of every leg and continued in a fresh process ends as the unbroken run.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"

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

// The final `dump` of one run of the program on `script` in a data folder of its own, and its exit status.
nlohmann::json runOnce(const std::string& script, int* status) {
  DataDir dir;
  ProgramRun run = runProgram(dir, script);
  EXPECT_EQ(run.errors(), "");
  *status = run.status;
  return run.last("dump");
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

// The fields of `a` and `b` (each a dump) that differ, as "part.name: a / b" lines.
std::string differences(const nlohmann::json& a, const nlohmann::json& b) {
  std::string d;
  for (const char* part : {"state", "root"}) {
    for (const auto& [k, v] : a[part].items())
      if (!b[part].contains(k) || b[part][k] != v)
        d += std::string(part) + "." + k + ": " + v.dump() + " / " + b[part].value(k, nlohmann::json()).dump() + "\n";
    for (const auto& [k, v] : b[part].items())
      if (!a[part].contains(k)) d += std::string(part) + "." + k + ": missing / " + v.dump() + "\n";
  }
  if (a["label"] != b["label"]) d += "label: " + a["label"].dump() + " / " + b["label"].dump() + "\n";
  return d;
}

// The whole solution in one fresh ad-free process, ending with a dump.
ProgramRun unbrokenSolution() {
  DataDir dir;
  dir.setAdFree();
  return runProgram(dir, toMenu(false) + solutionPath() + "wait 1000\ndump\n");
}

TEST(Replay, TheSolutionPlayedTwiceInFreshProcessesEndsInTheSameFullDump) {
  ProgramRun a = unbrokenSolution();
  ProgramRun b = unbrokenSolution();
  ASSERT_EQ(a.status, 0) << a.errors();
  ASSERT_EQ(b.status, 0) << b.errors();
  nlohmann::json da = a.last("dump"), db = b.last("dump");
  ASSERT_EQ(da["label"], "finalpages");
  EXPECT_EQ(std::hash<std::string>{}(da.dump()), std::hash<std::string>{}(db.dump())) << differences(da, db);
}

TEST(Replay, TheSolutionLeftAtTheEndOfEveryLegAndContinuedEndsAsTheUnbrokenRun) {
  ProgramRun whole = unbrokenSolution();
  ASSERT_EQ(whole.status, 0) << whole.errors();
  std::vector<std::string> legs = solutionLegs();
  ASSERT_GE(legs.size(), 5u);
  DataDir dir;
  dir.setAdFree();
  ProgramRun last;
  for (size_t i = 0; i < legs.size(); ++i) {
    SCOPED_TRACE("leg " + std::to_string(i + 1));
    // Each leg but the first starts from the menu's Continue in a fresh process; each but the last ends
    // with the app sent to the background and the process ending there.
    std::string script = toMenu(false) + (i ? "tap loadbtn\n" : "") + legs[i];
    script += i + 1 < legs.size() ? "deactivate\n" : "wait 1000\ndump\n";
    last = runProgram(dir, script);
    ASSERT_EQ(last.status, 0) << last.errors();
  }
  EXPECT_EQ(differences(whole.last("dump"), last.last("dump")), "");
}

}  // namespace
}  // namespace bg::test
