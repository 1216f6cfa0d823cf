// The advert pacing and the network watch played through the real game headless: the conditions that
// stop the count, the countdowns in `nMc`, their freeze in the background, and the no-network notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/services/simulated_services.h"
#include "platform/store/kv_store.h"
#include "platform/system/sound.h"
#include "tests/clock/clock_probe.h"

namespace bg::test {
namespace {

// Plays the game on simulated time and checks what makes the advert count run, stop and start
// again. AdPacing counts timeCnt down once a second; at zero it refills the count and sends the
// holder `nMc` to its countdown label, and the end of the countdown clip `ins` asks for an
// interstitial or a video. Pause, background, a lost network and a covering advert hold that
// count, which the tests show by comparing values before and after a wait. Waits are in
// milliseconds, so tests step by whole seconds or by clip states. MyVar is global, so conditions
// set there must be cleared again.
constexpr double kTick = 1000;
constexpr double kState = 1000.0 / 30;  // one clip state at the clip rate

bool has(const std::vector<std::string>& logs, const std::string& line) {
  return std::find(logs.begin(), logs.end(), line) != logs.end();
}

Clip& holder(GameHarness& h) { return at(h, "nMc"); }
// Judged by the holder's label, so it holds for either countdown class.
bool counting(GameHarness& h) { return holder(h).currentLabel() == AdPacing::kCountdownLabel; }

/// A new game in "main", brought back to the front after the script's end.
void newGame(GameHarness& h, const std::string& more = "") {
  // A fatal assertion in a helper returns only from the helper; the calling test goes on after it.
  ASSERT_EQ(h.run(GameHarness::newGame() + more), 0) << h.output();
  h.ads().onResume();
}

/// Starts a countdown of class `cls` in the holder, in place of the one the art puts there.
Clip& startCountdown(GameHarness& h, const std::string& cls) {
  // Entering the label makes the art place its own `ins`. If that is of the other class it is
  // swapped for a clip built under the same name, so paths through "nMc.ins" keep working.
  holder(h).gotoAndStop(AdPacing::kCountdownLabel);
  Clip& placed = at(h, "nMc.ins");
  if (placed.className() != cls) {
    holder(h).removeChild(&placed);
    holder(h).addChild(h.host().stage().build(cls, "ins"));
  }
  // Looked up afresh, since after a swap `placed` no longer refers to the clip in the holder.
  return at(h, "nMc.ins");
}

/// Waits until the running countdown shows `state`.
void waitForState(GameHarness& h, int state) {
  // The limit of 200 states keeps a frozen countdown from looping for ever; the exact comparison
  // below then reports it, and also catches a state that was stepped over.
  for (int i = 0; i < 200 && at(h, "nMc.ins").currentFrame() < state; ++i) h.wait(kState);
  ASSERT_EQ(at(h, "nMc.ins").currentFrame(), state);
}

TEST(AdPacing, EachConditionAloneStopsTheCount) {
  struct Case {
    const char* what;
    // Switches the condition on or off. Off must undo everything on did, because the cases run one
    // after another in the same game.
    void (*set)(GameHarness& h, bool on);
  };
  const Case cases[] = {
      {"in the background", [](GameHarness& h, bool on) { h.ads().timedeactive = on; }},
      {"no game in play", [](GameHarness& h, bool on) { h.ads().gametimeStart = !on; }},
      {"paused",
       [](GameHarness& h, bool on) {
         if (on) h.ads().clock().mutefun(PointerEvent{});
         else h.ads().clock().MutePauseFun();
       }},
      {"network gone", [](GameHarness&, bool on) { MyVar::monVal = on; }},
      {"walkthrough prompt open", [](GameHarness&, bool on) { MyVar::Hint_clicked = on; }},
      {"a countdown running",
       [](GameHarness& h, bool on) { holder(h).gotoAndStop(on ? AdPacing::kCountdownLabel : AdPacing::kRestLabel); }},
      {"game finished", [](GameHarness& h, bool on) { h.ads().gameStatus = on; }},
      {"ad-free", [](GameHarness& h, bool on) { h.ads().adFree = on; }},
  };
  GameHarness h;
  newGame(h);
  AdPacing& a = h.ads().pacing();
  a.timeCnt = 100;
  h.wait(kTick);
  EXPECT_EQ(a.timeCnt, 99) << "all clear: a second counts";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(h, true);
    // Called directly because a condition may have stopped the timer itself; waiting would then
    // not show whether the tick's own check holds the count.
    a.timerFun();  // a tick while the condition holds
    EXPECT_EQ(a.timeCnt, 99);
    c.set(h, false);
    h.wait(kTick);  // the pacing timer itself, still running or started again
    EXPECT_EQ(a.timeCnt, 98) << "the count goes on once the condition is gone";
    // Puts the count back so that each case starts alike: 99 is held, one free tick makes it 98,
    // and it returns to 99.
    a.timeCnt = 99;
  }
}

TEST(AdPacing, AfterFourHundredTwentySecondsOneCountdownThenTheCountStartsAgain) {
  GameHarness h;
  newGame(h);
  AdPacing& a = h.ads().pacing();
  EXPECT_EQ(a.timeCnt, AdPacing::kPacingSeconds);
  // 419 of the 420 ticks leave the count at 1 with no countdown yet; the next tick both starts the
  // countdown and refills the count to 420.
  h.wait((AdPacing::kPacingSeconds - 1) * kTick);
  EXPECT_EQ(a.timeCnt, 1);
  EXPECT_FALSE(counting(h));
  h.wait(kTick);
  EXPECT_TRUE(counting(h));
  EXPECT_EQ(a.timeCnt, AdPacing::kPacingSeconds);
  EXPECT_EQ(at(h, "nMc.ins").className(), "Symbol69copy4_7");

  h.wait(3 * kTick);  // nothing counts while the countdown runs, so none starts on top of it
  EXPECT_EQ(a.timeCnt, AdPacing::kPacingSeconds);
  EXPECT_TRUE(h.ads().mouseChildren()) << "the long countdown leaves input on";
  h.wait(122 * kState);
  EXPECT_FALSE(counting(h));
  EXPECT_TRUE(has(h.logs(), "[AdMobExample] Loading interstitial.."));

  // The count resumed at some point during the wait above, so only the difference is checked. A
  // second timer left running would take 20 in ten ticks instead of 10.
  const double left = a.timeCnt;
  h.wait(10 * kTick);  // one pacing timer, restarted by the countdown's end: one second a tick
  EXPECT_EQ(a.timeCnt, left - 10);
}

TEST(AdPacing, ShortCountdownBlocksInputAndEndsInTheVideo) {
  GameHarness h;
  newGame(h);
  Ads& a = h.ads();
  // The countdown can only end in a video if one is ready, so a missing fill is reported here
  // rather than as a failure of the countdown.
  ASSERT_TRUE(a.hint().RequestFilled) << "the splash's video request was filled";
  startCountdown(h, "Symbol1copy4_8");
  EXPECT_FALSE(a.mouseChildren()) << "input is off from state 2";
  // Stopping at 99 pins the end to a single state: input is still off here, and one state later
  // the countdown is gone and input is back.
  waitForState(h, 99);
  EXPECT_FALSE(a.mouseChildren());
  h.wait(kState);
  EXPECT_FALSE(counting(h));
  EXPECT_TRUE(a.mouseChildren());
  // A zero wait runs work that is already due without moving the clock on; the video's start and
  // its closing are both checked after one.
  h.wait(0);
  auto& video = dynamic_cast<SimulatedServices&>(a.host().services()).simulatedAdColony();
  EXPECT_TRUE(video.playing());
  ASSERT_TRUE(h.tap("overlay.service_video.close_btn"));
  h.wait(0);
  EXPECT_FALSE(video.playing());
  EXPECT_FALSE(h.shown("watch_vid")) << "a countdown's video never opens the walkthrough";
}

TEST(AdPacing, ShortCountdownShowsNoVideoWhileTheNetworkIsGone) {
  GameHarness h;
  newGame(h, "network down\n");
  startCountdown(h, "Symbol1copy4_8");
  // 100 states are enough for the short countdown to finish, so the absent video is a skipped one
  // and not one still to come.
  h.wait(100 * kState);
  EXPECT_FALSE(counting(h));
  auto& video = dynamic_cast<SimulatedServices&>(h.ads().host().services()).simulatedAdColony();
  EXPECT_FALSE(video.playing());
}

TEST(AdPacing, LongCountdownSkipsItsAdvertWhileGameExitPauseIsSet) {
  GameHarness h;
  newGame(h);
  h.ads().pacing().gameExitPause = true;
  // Only lines logged after this point are searched, so nothing from start-up can affect the
  // result.
  const size_t before = h.logs().size();
  startCountdown(h, "Symbol69copy4_7");
  h.wait(122 * kState);
  EXPECT_FALSE(counting(h));
  std::vector<std::string> logs = h.logs();
  EXPECT_FALSE(
      has(std::vector<std::string>(logs.begin() + long(before), logs.end()), "[AdMobExample] Loading interstitial.."));
}

TEST(AdPacing, BackgroundFreezesACountdownAtFiftyButNotAtNinetyFive) {
  for (const char* cls : {"Symbol1copy4_8", "Symbol69copy4_7"}) {
    SCOPED_TRACE(cls);
    GameHarness h;
    newGame(h);
    Ads& a = h.ads();
    startCountdown(h, cls);
    waitForState(h, 50);
    a.handleDeactivate();
    EXPECT_TRUE(a.pacing().adStatus);
    // 30 states are one second: a running countdown would reach 80, a frozen one stays at 50 and
    // then takes up at 51 after the return.
    h.wait(30 * kState);
    EXPECT_EQ(at(h, "nMc.ins").currentFrame(), 50);
    a.onResume();
    EXPECT_FALSE(a.pacing().adStatus);
    h.wait(kState);
    EXPECT_EQ(at(h, "nMc.ins").currentFrame(), 51);

    waitForState(h, 95);
    // Here adStatus stays false and nothing freezes. From 95, 30 more states would lead to 125,
    // past the end of either countdown, so both must have finished while still in the background.
    a.handleDeactivate();
    EXPECT_FALSE(a.pacing().adStatus);
    h.wait(30 * kState);
    EXPECT_FALSE(counting(h)) << "past state 88 the countdown runs on to its end";
    a.onResume();
  }
}

TEST(NetworkWatch, NoticeTwoSecondsAfterALossHoldsTheClockUntilTheNextGoodCheck) {
  for (bool adFree : {false, true}) {
    SCOPED_TRACE(adFree ? "ad-free" : "with adverts");
    GameHarness h;
    newGame(h);
    Ads& a = h.ads();
    a.adFree = adFree;
    auto* sound = dynamic_cast<RecordingSoundPlayer*>(&a.host().sound());
    // The sound count, the play clock and the advert count are all noted before the loss, so the
    // later checks also cover the two seconds before the notice appears.
    const size_t stops = sound->stopCount();
    const int seconds = a.clock().timerunss();
    const double left = a.pacing().timeCnt;

    dynamic_cast<SimulatedNetworkInfo&>(a.host().network()).setUp(false);
    EXPECT_TRUE(MyVar::monVal);
    // 1999 ms and then 1 ms put the notice at exactly 2000 ms after the loss, although monVal is
    // set at once.
    h.wait(1999);
    EXPECT_FALSE(h.shown("popUp"));
    h.wait(1);
    EXPECT_TRUE(h.shown("popUp"));
    EXPECT_EQ(sound->stopCount(), stops + 1);
    h.wait(5 * kTick);
    // Seven seconds have passed since the loss and none was counted: the hold begins with the
    // loss, not with the notice.
    EXPECT_EQ(a.clock().timerunss(), seconds) << "the play clock is held";
    EXPECT_EQ(a.pacing().timeCnt, left) << "the advert count is held";

    const size_t before = h.logs().size();
    dynamic_cast<SimulatedNetworkInfo&>(a.host().network()).setUp(true);
    EXPECT_FALSE(h.shown("popUp"));
    EXPECT_FALSE(MyVar::monVal) << "the hold ends, with or without adverts";
    std::vector<std::string> logs = h.logs();
    // Drops the older lines so that front() is the first line written by the network's return.
    logs.erase(logs.begin(), logs.begin() + long(before));
    EXPECT_EQ(logs.front(), "Camesim0");
    EXPECT_EQ(has(logs, "[AdMobExample] Destroying ad."), !adFree);
    EXPECT_EQ(has(logs, "[AdMobExample] ->display smart banner."), !adFree);
    h.wait(2 * kTick);
    // Two ticks add exactly two seconds; the time spent in the hold is not made up afterwards.
    EXPECT_EQ(a.clock().timerunss(), seconds + 2);
  }
}

TEST(NetworkWatch, TheNoticeTimerIsNeverCancelledAndTheRetryChecksAgain) {
  GameHarness h;
  // The network is back one second after the loss, and the second wait reaches the two-second
  // mark, where the notice appears although monVal is already clear.
  newGame(h, "network down\nwait 1000\nnetwork up\nwait 1000\n");
  EXPECT_TRUE(h.shown("popUp")) << "the network came back within the delay: the notice still comes";
  EXPECT_FALSE(MyVar::monVal);
  ASSERT_TRUE(h.tap("popUp.check.retry_btn"));
  EXPECT_TRUE(h.shown("popUp")) << "the check runs when the wheel has turned";
  // 24 states are 800 ms, by which time the delayed check has run, found the network up and taken
  // the notice down.
  h.wait(24 * kState);
  EXPECT_FALSE(h.shown("popUp"));
}

TEST(NetworkWatch, NoGameNoNoticeAndNoInformationCountsAsOnline) {
  GameHarness h;
  // The network goes down on the menu. After play_btn the script does not tap next_btns, which the
  // scripts that reach a game do, so no game starts; both waits are longer than the notice's
  // two-second delay.
  ASSERT_EQ(h.run("wait " + std::to_string(GameHarness::kSplashMs) +
                  "\nservice admob close\nnetwork down\nwait 3000\ntap play_btn\nwait 3000\n"),
            0)
      << h.output();
  EXPECT_FALSE(h.shown("popUp"));
  EXPECT_FALSE(MyVar::monVal);
}

TEST(NetworkWatch, CheckWalksTheListAndNoInformationCountsAsOnline) {
  struct Listed final : NetworkInfo {
    std::vector<NetworkInterface> list;
    bool informed = true;
    std::vector<NetworkInterface> interfaces() const override { return list; }
    bool hasInformation() const override { return informed; }
  };
  struct Case {
    const char* what;
    std::vector<NetworkInterface> list;
    // The two "before" flags go into the check, which may overwrite them; the fields below hold
    // what it must return and leave behind.
    bool informed, wifiBefore, mobileBefore;
    bool available, wifi, mobile;
    const char* came;
  };
  // In the first case eth0 is inactive and skipped, wlan0 sets wifi and clears mobile, and wwan0
  // is not considered. With an empty list the old flags stand and decide the result: mobile on
  // gives available, both off gives not available. Without information the answer is available
  // while both flags stay off.
  const Case cases[] = {
      {"first active wins",
       {{"eth0", false}, {"wlan0", true}, {"wwan0", true}},
       true,
       false,
       true,
       true,
       true,
       false,
       "wlan0"},
      {"inactive only clears both", {{"wlan0", false}}, true, true, true, false, false, false, ""},
      {"empty list keeps the flags (on)", {}, true, false, true, true, false, true, ""},
      {"empty list keeps the flags (off)", {}, true, false, false, false, false, false, ""},
      {"no information: online", {}, false, false, false, true, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Listed net;
    net.list = c.list;
    net.informed = c.informed;
    bool wifi = c.wifiBefore, mobile = c.mobileBefore;
    std::string came;
    EXPECT_EQ(checkNetwork(net, wifi, mobile, &came), c.available);
    EXPECT_EQ(wifi, c.wifi);
    EXPECT_EQ(mobile, c.mobile);
    EXPECT_EQ(came, c.came);
  }
}

TEST(AdPacing, TimeLeftIsSavedAndCountsOnAfterContinue) {
  GameHarness h;
  ASSERT_EQ(h.run(GameHarness::newGame() + "set Ads.timeCnt 100\nwait 5000\n"), 0) << h.output();
  EXPECT_EQ(h.ads().pacing().timeCnt, 95);
  // A second run goes through the splash again and continues the saved game. 95 less the three
  // seconds played gives 92, so neither the splash nor the menu used up any of the count.
  ASSERT_EQ(h.run("wait " + std::to_string(GameHarness::kSplashMs) +
                  "\nservice admob close\nwait 0\ntap loadbtn\nwait 3000\n"),
            0)
      << h.output();
  EXPECT_EQ(h.ads().pacing().timeCnt, 92);
}

TEST(AdPacing, AdFreeGameNeverCountsDownAndAsksForNoBanner) {
  GameHarness h;
  {
    // The setting has to be on disk before the game starts and reads it, hence the flush; the
    // block closes this store before the run opens its own.
    std::unique_ptr<KeyValueStore> store = KeyValueStore::open(h.dataDir(), "adFreeQZR", nullptr);
    store->set("adFree", true);
    ASSERT_TRUE(store->flush());
  }
  ASSERT_EQ(h.run("wait " + std::to_string(GameHarness::kSplashMs) + "\ntap play_btn\ntap next_btns\nwait 425000\n"), 0)
      << h.output();
  EXPECT_TRUE(h.ads().adFree);
  EXPECT_FALSE(counting(h));
  EXPECT_FALSE(h.shown("blockAds"));
  for (const std::string& line : h.logs()) EXPECT_EQ(line.find("banner"), std::string::npos) << line;
}

TEST(AdPacing, EndToEndANewGamePlayedPastTheCountdownWithItsAdvertClosed) {
  GameHarness h;
  // 419.5 s leave the count at 1. One second later the countdown is running and the count is back
  // at 420. The next 4.1 s outlast the countdown, and a further second lets the advert come up
  // before it is closed.
  ASSERT_EQ(h.run(GameHarness::newGame() + "tap Right_btn\n"
                                           "wait 419500\n"
                                           "get Ads.timeCnt\n"
                                           "wait 1000\n"
                                           "get Ads.timeCnt\n"
                                           "wait 4100\n"
                                           "wait 1000\n"
                                           "tap overlay.service_interstitial.close_btn\n"
                                           "wait 0\n"
                                           "get Ads.timeCnt\n"
                                           "tap Left_btn\n"
                                           "wait 30000\n"
                                           "get Ads.timeCnt\n"),
            0)
      << h.output();
  std::vector<nlohmann::json> r = h.replies();
  // Checked before any indexing: the script has four "get" lines, each answered once, and an error
  // would shift or shorten the replies.
  ASSERT_EQ(r.size(), 4u) << h.output();
  EXPECT_EQ(r[0]["value"], 1);
  EXPECT_EQ(r[1]["value"], AdPacing::kPacingSeconds);
  EXPECT_EQ(r[3]["value"].get<double>(), r[2]["value"].get<double>() - 30) << "the count goes on after the advert";
  EXPECT_FALSE(h.host().stage().overlay().child("service_interstitial"));
  EXPECT_EQ(h.ads().currentLabel(), "main");
  std::vector<std::string> logs = h.logs();
  EXPECT_TRUE(has(logs, "[AdMobExample] Screen Dismissed."));
}

// A shown interstitial covers the game as the phone's full-screen advert does: the game is held as in the
// background, so neither clock nor score moves while it is up, even if the window comes back to the front
// under it, and both count again once it is closed. The splash's advert and the one after 420 s of play.
TEST(AdPacing, AnInterstitialOnScreenHoldsTheClockUntilItCloses) {
  GameHarness h;
  // Three replies each time it is used. With two "tree" replies and four uses that makes 14: the
  // values start at r[1], r[5], r[8] and r[11], in the order clock, score, held.
  const std::string clock = "get Ads.timerunss\nget Ads.score\nget Ads.timedeactive\n";
  ASSERT_EQ(h.run("wait " + std::to_string(GameHarness::kSplashMs) + "\n" + "tree overlay.service_interstitial\n" +
                  "service admob close\nwait 0\ntap play_btn\ntap next_btns\nwait 3000\n" + clock +
                  "wait 416500\nwait 5100\ntree overlay.service_interstitial\n" + clock +
                  "deactivate\nactivate\nwait 5000\n" + clock +
                  "tap overlay.service_interstitial.close_btn\nwait 5000\n" + clock),
            0)
      << h.output();
  std::vector<nlohmann::json> r = h.replies();
  ASSERT_EQ(r.size(), 14u) << h.output();
  EXPECT_EQ(r[0]["reply"], "tree") << "the splash's advert is up";
  EXPECT_EQ(r[1]["value"], 3) << "after the splash's advert the game counts";
  // The score grows by 7 a second, so three seconds give 21; the last check relies on the same
  // rate.
  EXPECT_EQ(r[2]["value"], 21);
  EXPECT_EQ(r[3]["value"], false);
  EXPECT_EQ(r[4]["reply"], "tree") << "the advert after 420 s of play is up";
  const int held = r[5]["value"], score = r[6]["value"];
  // The waits in play add up to 424.6 s, yet the clock reads 419: the second in which the
  // countdown starts and those it runs through are not counted.
  EXPECT_EQ(held, AdPacing::kPacingSeconds - 1);
  EXPECT_EQ(r[7]["value"], true) << "held as in the background";
  EXPECT_EQ(r[8]["value"], held) << "the window back in front does not uncover the game";
  EXPECT_EQ(r[9]["value"], score);
  EXPECT_EQ(r[10]["value"], true);
  EXPECT_EQ(r[11]["value"], held + 5) << "counting again once it is closed";
  EXPECT_EQ(r[12]["value"], score + 5 * 7);
  EXPECT_EQ(r[13]["value"], false);
}

// A video advert covers the game as the interstitial does, whether the hint's yes or the short countdown's end
// brought it up: the game is saved as it comes up (a run killed under it continues from there), neither clock
// nor pacing moves while it plays, even after a trip to the background and back under it, and both count
// again once it is closed. An interstitial that comes and goes over the video leaves the game held until the
// video has gone too.
TEST(AdPacing, AVideoOnScreenHoldsTheGameUntilItCloses) {
  struct Case {
    const char* what;
    void (*bringUp)(GameHarness& h);
    bool interstitialOver;
  };
  const auto hintVideo = [](GameHarness& h) {
    // A failed assertion leaves only this lambda, so the test checks again below that the video is
    // playing.
    ASSERT_TRUE(h.tap("walk_btn"));
    ASSERT_TRUE(h.tap("watch_vid.vid_Btn"));
  };
  const Case cases[] = {
      {"the hint's video", hintVideo, false},
      {"the short countdown's video",
       [](GameHarness& h) {
         startCountdown(h, "Symbol1copy4_8");
         waitForState(h, 100);
       },
       false},
      {"the hint's video with an interstitial over it", hintVideo, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameHarness h;
    ASSERT_EQ(h.run(GameHarness::newGame()), 0) << h.output();
    // The script's end leaves the game in the background; without this the clock would not move
    // and the hold could not be told from it.
    h.game().activate();
    h.wait(3 * kTick);
    Ads& a = h.ads();
    auto& video = dynamic_cast<SimulatedServices&>(a.host().services()).simulatedAdColony();
    c.bringUp(h);
    h.wait(0);
    ASSERT_TRUE(video.playing());
    const int held = a.clock().timerunss();
    const double left = a.pacing().timeCnt;
    EXPECT_TRUE(a.timedeactive) << "held as in the background";
    // Compared before the trip to the background below, so the saved value can only come from the
    // video's appearance.
    EXPECT_EQ(MyVar::so->getInt("timerunss"), held) << "saved as it came up";

    h.wait(5 * kTick);
    h.game().deactivate();
    h.game().activate();
    h.wait(5 * kTick);
    EXPECT_EQ(a.clock().timerunss(), held) << "the app back in front does not uncover the game";
    EXPECT_EQ(a.pacing().timeCnt, left);
    if (c.interstitialOver) {
      // The wait gives the interstitial time to load and appear. Closing it must not release the
      // hold, since the video under it is still open.
      a.serviceLayer().showInterstitialAd();
      h.wait(1000);
      ASSERT_TRUE(h.tap("overlay.service_interstitial.close_btn"));
      h.wait(5 * kTick);
      EXPECT_EQ(a.clock().timerunss(), held) << "the video still covers the game";
      EXPECT_TRUE(a.timedeactive);
    }

    ASSERT_TRUE(h.tap("overlay.service_video.close_btn"));
    h.wait(0);
    EXPECT_FALSE(a.timedeactive);
    h.wait(5 * kTick);
    EXPECT_EQ(a.clock().timerunss(), held + 5) << "counting again once it is closed";
    // Clock and count both move by exactly five, so the end of the hold restarted each of them
    // once.
    EXPECT_EQ(a.pacing().timeCnt, left - 5);
  }
}

}  // namespace
}  // namespace bg::test
