// The whole game won through the real input path: tests/e2e/solution_path.txt played by the program from
// the splash to the final page, once ad-free and once with adverts: the splash's interstitial and two
// advert countdowns after 420 seconds of play each, every advert closed by its close button as a player
// would. The final page, the score it shows, every Done flag and an empty strip are checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/program_run.h"

namespace bg::test {
namespace {

using nlohmann::json;

// With adverts the player stands still at the end of a leg until the 420 seconds of play since the last
// advert are up (`idleMs`), sits through the countdown (122 states) and closes the interstitial it brings.
std::string advertBreak(int idleMs) {
  return "wait " + std::to_string(idleMs) + "\nwait 4500\ntap overlay.service_interstitial.close_btn\nwait 0\n";
}

// The clip named `name` in a `tree` answer, or null.
json findClip(const json& node, const std::string& name) {
  if (node.value("name", "") == name) return node;
  for (const auto& c : node.value("children", json::array()))
    if (json hit = findClip(c, name); !hit.is_null()) return hit;
  return {};
}

TEST(SolutionPath, WinsTheGameFromTheSplashToTheFinalPageAdFreeAndWithAdverts) {
  for (bool adverts : {false, true}) {
    SCOPED_TRACE(adverts ? "with adverts" : "ad-free");
    DataDir dir;
    if (!adverts) dir.setAdFree();
    // The strip is looked at once more before the last leg, which uses the last item held.
    std::vector<std::string> legs = solutionLegs();
    ASSERT_GE(legs.size(), 2u);
    std::string script = toMenu(adverts);
    for (size_t i = 0; i + 1 < legs.size(); ++i) {
      script += legs[i];
      // 55 s of play in the first leg, 81 more in the next three; nothing counts while an advert is up.
      if (adverts && i == 0) script += advertBreak(366000);
      if (adverts && i == 3) script += advertBreak(340000);
    }
    script += "tree pannals\n" + legs.back() + "wait 1000\ntree\ndump\n";
    ProgramRun run = runProgram(dir, script);
    ASSERT_EQ(run.status, 0) << run.errors();
    ASSERT_EQ(run.errors(), "");
    json dump = run.last("dump");
    ASSERT_FALSE(dump.is_null());
    const json& state = dump["state"];
    const json& root = dump["root"];
    EXPECT_EQ(root["adFree"], !adverts);
    int dismissed = 0;
    for (const auto& j : run.lines)
      if (j.is_object() && j.value("text", "") == "[AdMobExample] Screen Dismissed.") ++dismissed;
    EXPECT_EQ(dismissed, adverts ? 3 : 0) << "the splash's interstitial and the two countdowns' ones closed";

    EXPECT_EQ(dump["label"], "finalpages");
    int seconds = root["timerunss"];
    EXPECT_GT(seconds, 60);
    EXPECT_EQ(root["score"], 7 * seconds);
    json tree = run.last("tree");
    if (tree.contains("tree")) tree = tree["tree"];
    json shown = findClip(tree, "total_txt");
    ASSERT_FALSE(shown.is_null());
    EXPECT_TRUE(shown["visible"]);
    EXPECT_EQ(shown["text"], std::to_string(7 * seconds)) << "the score on the final page";

    for (const char* done : {"WoodDone", "ColorDone", "ArrowDone", "LeafDone", "FarmDone", "SymbolDone", "IconDone",
                             "AppleDone", "LevelDone", "BookDone", "SizeDone", "SwapMoveDone", "All_hitted"})
      EXPECT_EQ(state[done], true) << done;
    for (const char* clue : {"WoodClue", "ColorClue", "ArrowClue", "LeafClue1", "LeafClue2", "LeafClue3", "SymbolClue",
                             "IconClue", "AppleClue", "LevelClue", "BookClue", "SizeClue"})
      EXPECT_EQ(state[clue], true) << clue;
    // Every close-up retired, every door opened, both keys used, every pickup taken.
    for (const char* flags : {"FrmArr", "OpenArr", "KeyHitArr", "KeyTakeArr", "HammerHitArr", "KettleHitArr",
                              "ForkHitArr", "ScissorsHitArr", "SeedboxHitArr", "PieceHitArr"}) {
      const json& a = state[flags];
      for (size_t k = 1; k < a.size(); ++k) EXPECT_EQ(a[k], "true") << flags << "[" << k << "]";
    }

    // The strip holds nothing at the end; before the exit only the second key stood in its visible part.
    EXPECT_EQ(root["array"], json::array());
    json strip = run.last("tree");
    for (auto it = run.lines.rbegin(); it != run.lines.rend(); ++it)
      if (it->is_object() && it->value("reply", "") == "tree" && (*it)["tree"].value("name", "") == "pannals")
        strip = (*it)["tree"];
    ASSERT_EQ(strip.value("name", ""), "pannals");
    json bg = findClip(strip, "strip_bg");
    ASSERT_FALSE(bg.is_null());
    ASSERT_FALSE(strip.is_null());
    double left = bg["bounds"][0], right = left + bg["bounds"][2].get<double>();
    for (int k = 1; k <= 42; ++k) {
      json icon = findClip(strip, "md" + std::to_string(k));
      ASSERT_FALSE(icon.is_null()) << k;
      double x = icon["bounds"][0], w = icon["bounds"][2];
      bool inStrip = x + w > left && x < right;
      EXPECT_EQ(inStrip, k == 42) << "md" << k << " at x " << x;
    }
  }
}

}  // namespace
}  // namespace bg::test
