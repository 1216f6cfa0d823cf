// End to end through the script driver, with taps and drags only: the scissors cut the three flowers of
// close-up mv18 into the strip, the flowers fill the places of mv12, and the bone it offers is taken.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/game/game_harness.h"

namespace bg::test {
namespace {

// The scissors come from a board of another scene; the script hands them over before the first scene.
const char* kPlay = R"(tap play_btn
set Ads.array [27]
set scissorsNum 1
tap next_btns
tap Right_btn
tap Right_btn
tap Clip3.mv18
drag pannals.content.md27 Clip3.mv18.box1.mchit1
wait 4500
tap Down_btn
tap Left_btn
tap Clip2.mv12
drag pannals.content.md28 Clip2.mv12.box1.mchit1
wait 200
drag pannals.content.md28 Clip2.mv12.box1.mchit1
wait 200
drag pannals.content.md28 Clip2.mv12.box1.mchit1
wait 800
tap Clip2.mv12.box1.bone1
wait 1200
tap Down_btn
dump
)";

TEST(FlowersEndToEnd, CutPlacedAndTheBoneTaken) {
  GameHarness h;
  ASSERT_EQ(h.run("wait " + std::to_string(GameHarness::kSplashMs) + "\nservice admob close\nwait 0\n" + kPlay), 0)
      << h.output();
  nlohmann::json dump;
  for (const auto& r : h.replies()) {
    ASSERT_FALSE(r.contains("error")) << r;
    if (r.value("reply", "") == "dump") dump = r;
  }
  ASSERT_TRUE(dump.is_object()) << h.output();
  const nlohmann::json& st = dump["state"];
  EXPECT_EQ(dump["label"], "f1");
  EXPECT_EQ(dump["root"]["array"], (nlohmann::json{29, 27}));  // the bone, and the scissors back
  EXPECT_EQ(st["FlowerCount"], 0);
  EXPECT_EQ(st["FlowerHitCount"], 3);
  EXPECT_EQ(st["FlowerHitArr"], (nlohmann::json{"", "true", "true", "true"}));
  EXPECT_EQ(st["Flowers_hitted"], true);
  EXPECT_EQ(st["FlowerAddDone"], true);
  EXPECT_EQ(st["bone1Num"], 1);
  EXPECT_EQ(st["scissors1_hitted"], true);
  EXPECT_EQ(st["FrmArr"][12], "true");
  EXPECT_EQ(st["FrmArr"][18], "true");
  // The scene picture of mv12 shows the filled places without the bone.
  EXPECT_EQ(h.host().stage().find("Clip2.mv12.box")->currentFrame(), 2);
  EXPECT_FALSE(h.shown("Clip2.mv12.box.bone1"));
}

}  // namespace
}  // namespace bg::test
