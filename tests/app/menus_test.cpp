// The menu clips played through the real game headless: the instructions scroller, the links of the
// more-games buttons, panel and privacy link, the press effect, the quit button, the decorations and the
// simulated rating prompt brought up from the driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/outside_links.h"
#include "services/service_settings.h"
#include "tests/clock/clock_probe.h"

namespace bg::test {
namespace {

// Pages are 399 apart and the content moves up from 0, so the ninth page stands at -8 * 399 =
// -3192. A change to the page height or the number of pages has to keep these three values in
// step.
constexpr double kPage = 399, kLastPage = -3192;
constexpr int kPages = 9;
constexpr double kMoveMs = 500;

std::string https(std::string_view host, const std::string& rest) { return "https://" + std::string(host) + rest; }

/// The addresses opened so far, in order.
std::vector<std::string> urls(const GameHarness& h) {
  // Lines without an "event" key, such as replies, fall back to an empty string here and are
  // skipped.
  std::vector<std::string> v;
  for (const auto& j : h.lines())
    if (j.value("event", "") == "url") v.push_back(j["url"]);
  return v;
}

/// The menu, after the splash and its interstitial.
std::string onMenu() { return "wait " + std::to_string(GameHarness::kSplashMs) + "\nservice admob close\nwait 0\n"; }
std::string onInstructions() { return onMenu() + "tap play_btn\n"; }
/// The final page, reached by a game whose exit door is already open.
std::string onFinalPage() { return onInstructions() + "set KeyHitArr [\"\",\"false\",\"true\"]\ntap next_btns\n"; }

// 0 at the first page, and 399 lower for each page further on.
double contentY(GameHarness& h) { return at(h, "inst_scroll.content").y(); }

TEST(InstructionsScroller, MovesOnePagePerPressWithinItsBounds) {
  GameHarness h;
  ASSERT_EQ(h.run(onInstructions()), 0) << h.output();
  // The end of a script leaves the app in the background, so it is brought back before the test
  // drives it by hand.
  h.ads().onResume();
  EXPECT_TRUE(at(h, "inst_scroll.Up_Arr").buttonMode());
  EXPECT_TRUE(at(h, "inst_scroll.Down_Arr").buttonMode());

  // The arrows are named for the way the text moves: Up_Arr leads to the next page, Down_Arr back
  // to the one before.
  ASSERT_TRUE(h.tap("inst_scroll.Down_Arr"));  // at the first page: nothing
  h.wait(kMoveMs + 100);
  EXPECT_EQ(contentY(h), 0);

  // Two quick presses: the second falls on a view whose input is off, so one page moves.
  ASSERT_TRUE(h.tap("inst_scroll.Up_Arr"));
  EXPECT_FALSE(h.ads().mouseChildren()) << "input is off while the text moves";
  h.wait(100);
  ASSERT_TRUE(h.tap("inst_scroll.Up_Arr"));
  // This is 600 ms after the first press. A second move begun at 100 ms would have ended by now
  // too and left -798, so -399 shows that the second press was dropped.
  h.wait(kMoveMs);
  EXPECT_EQ(contentY(h), -kPage);
  EXPECT_TRUE(h.ads().mouseChildren());

  // Nine presses on top of the one above make ten. The first seven here go from -399 to -3192, and
  // the last two must leave the text where it is.
  for (int page = 2; page <= kPages + 1; ++page) {  // one press more than there are pages
    ASSERT_TRUE(h.tap("inst_scroll.Up_Arr"));
    h.wait(kMoveMs + 1);
  }
  EXPECT_EQ(contentY(h), kLastPage);
  EXPECT_TRUE(h.ads().mouseChildren()) << "a press at the last page blocks nothing";

  ASSERT_TRUE(h.tap("inst_scroll.Down_Arr"));
  h.wait(kMoveMs + 1);
  EXPECT_EQ(contentY(h), kLastPage + kPage);
}

TEST(InstructionsScroller, UpReactsOnPressAndDownOnlyOnClick) {
  GameHarness h;
  ASSERT_EQ(h.run(onInstructions()), 0) << h.output();
  h.ads().onResume();
  Stage& stage = h.host().stage();
  stage.pointerDown(at(h, "inst_scroll.Up_Arr").bounds().center());
  h.wait(kMoveMs + 1);
  EXPECT_EQ(contentY(h), -kPage) << "a press alone moves up";
  // The release completes a click on Up_Arr, and the position checked next, still -399, shows that
  // the click adds no second page.
  stage.pointerUp(at(h, "inst_scroll.Up_Arr").bounds().center());

  stage.pointerDown(at(h, "inst_scroll.Down_Arr").bounds().center());
  h.wait(kMoveMs + 1);
  EXPECT_EQ(contentY(h), -kPage) << "a press alone does not move down";
  stage.pointerUp(at(h, "inst_scroll.Down_Arr").bounds().center());
  h.wait(kMoveMs + 1);
  EXPECT_EQ(contentY(h), 0);
}

TEST(MenuLinks, EveryLinkOpensItsAddressAndOnlyTheRightOnesClick) {
  struct Case {
    const char* what;
    std::string script;  // ends where the button is shown
    const char* path;
    std::string url;
    // Click sounds expected from the tap itself; 0 marks a button that opens its address silently.
    int clicks;
  };
  const std::string details = "/store/apps/details?id=" + std::string(kStorePackagePrefix);
  const std::string developer = https(kStoreHost, "/store/apps/developer?id=Corvane&hl=en");
  const std::vector<Case> cases = {
      {"menu's more-games button", onMenu(), "more_btn", developer, 1},
      {"final page's more-games button", onFinalPage(), "more_btn2", developer, 0},
      {"privacy link", onMenu(), "privacy_btn", https(kMakerWebHost, "/m/privacy-policy.html"), 1},
      {"panel entry 1", onFinalPage(), "more_panel.b1", https(kStoreHost, details + "Siltmoor"), 0},
      {"panel entry 2", onFinalPage(), "more_panel.b2", https(kStoreHost, details + "Pellwick"), 0},
      {"panel entry 3", onFinalPage(), "more_panel.b3", https(kStoreHost, details + "Ondrash"), 0},
      {"panel entry 4", onFinalPage(), "more_panel.b4", https(kStoreHost, details + "Vantrelle"), 0},
      {"panel rate button", onFinalPage(), "more_panel.rateBtn",
       https(kStoreHost, "/store/apps/details?id=") + std::string(kStoreAppId), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh game for each case keeps the list of opened addresses down to what this one tap
    // adds.
    GameHarness h;
    ASSERT_EQ(h.run(c.script), 0) << h.output();
    // Taps inside the script may have clicked already, so only the difference counts.
    const int before = clicks(h);
    ASSERT_TRUE(h.tap(c.path));
    // Comparing the whole list also catches an address opened twice.
    EXPECT_EQ(urls(h), std::vector<std::string>{c.url});
    EXPECT_EQ(clicks(h) - before, c.clicks);
  }
  // Entries count from 1, so 0 and one past the last are the nearest numbers outside the range,
  // and both give an empty address.
  EXPECT_EQ(moreGameUrl(0), "");
  EXPECT_EQ(moreGameUrl(kMoreGamesCount + 1), "");
}

TEST(MoreGamesPanel, PressShrinksTheButtonAndItSpringsBackPastItsScale) {
  GameHarness h;
  ASSERT_EQ(h.run(onFinalPage()), 0) << h.output();
  for (const char* path : {"more_panel.yes", "more_panel.no", "more_panel.b3", "more_panel.rateBtn"}) {
    SCOPED_TRACE(path);
    Clip& button = at(h, path);
    const double normal = button.scaleX();
    // The pointer stays down until the end of the loop body, so the shrink and the spring back are
    // both seen without a release.
    h.host().stage().pointerDown(button.bounds().center());
    EXPECT_DOUBLE_EQ(button.scaleX(), normal - 0.3);
    EXPECT_DOUBLE_EQ(button.scaleY(), normal - 0.3);
    h.wait(150);
    EXPECT_GT(button.scaleX(), normal) << "the back-out easing overshoots";
    // 210 ms after the press the effect is over, and the scale must be exactly the one it started
    // from, or repeated presses would make the button drift in size.
    h.wait(60);
    EXPECT_DOUBLE_EQ(button.scaleX(), normal);
    h.host().stage().pointerUp(button.bounds().center());
  }
  EXPECT_EQ(h.host().stage().hitTest(at(h, "more_panel.b1.label").bounds().center()), &at(h, "more_panel.b1"))
      << "a tap on an entry's name is a tap on the entry";
}

TEST(MenuDecor, DecorationsLetTapsThroughAndQuitEndsTheApp) {
  GameHarness h;
  ASSERT_EQ(h.run(onMenu()), 0) << h.output();
  for (const char* path : {"deco_sprig", "deco_robin"}) {
    Clip& deco = at(h, path);
    Clip* hit = h.host().stage().hitTest(deco.bounds().center());
    // The hit may be a clip nested inside the decoration, so its parents are checked up to the
    // root as well.
    for (Clip* c = hit; c; c = c->parent()) EXPECT_NE(c, &deco) << path << " caught the tap";
  }
  EXPECT_FALSE(h.host().quitRequested());
  ASSERT_TRUE(h.tap("ok_mc.okBtn"));
  EXPECT_TRUE(h.host().quitRequested());

  // Through the driver: the run ends at the click, as the window would close, and the game is told.
  GameHarness g;
  // The get line would produce a reply if it were read, so an empty reply list proves that the run
  // stopped at the tap.
  ASSERT_EQ(g.run(onMenu() + "tap ok_mc.okBtn\nget Ads.once\n"), 0) << g.output();
  EXPECT_TRUE(g.replies().empty()) << "no line is read after the quit button";
}

TEST(RatePrompt, DriverBringsItUpAndEachAnswerReachesItsHandler) {
  struct Case {
    const char* answer;
    const char* line;
  };
  for (const Case& c :
       {Case{"now", "[AdMobExample] User did rate!"}, Case{"later", "[AdMobExample] user declined to rate."},
        Case{"never", "[AdMobExample] user will never rate!"}}) {
    SCOPED_TRACE(c.answer);
    GameHarness h;
    ASSERT_EQ(h.run(onMenu() + "service rate show\nwait 0\nservice rate " + c.answer + "\nwait 0\n"), 0) << h.output();
    std::vector<std::string> logs = h.logs();
    auto has = [&](const std::string& line) { return std::find(logs.begin(), logs.end(), line) != logs.end(); };
    EXPECT_TRUE(has("[AdMobExample] Prompt is showing"));
    EXPECT_TRUE(has(c.line));
  }
  GameHarness h;
  // Offline, the prompt does not come up, so the answer after it has nothing to reach and the
  // script is expected to fail, while the log still tells why.
  EXPECT_EQ(h.run(onMenu() + "service rate offline\nservice rate show\nwait 0\nservice rate later\n"), 1);
  std::vector<std::string> logs = h.logs();
  EXPECT_NE(std::find(logs.begin(), logs.end(), "[AdMobExample] Prompt could not be shown (internet connection?)"),
            logs.end());
  EXPECT_EQ(h.run(onMenu() + "service rate show\nservice rate show\n"), 1) << "a prompt already up";
}

}  // namespace
}  // namespace bg::test
