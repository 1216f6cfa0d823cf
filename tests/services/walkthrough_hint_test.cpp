// The walkthrough hint played through the real game headless: the prompt, the answer's cases and every
// event of the video advert service.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/services/simulated_services.h"
#include "services/outside_links.h"
#include "tests/clock/clock_probe.h"

namespace bg::test {
namespace {

// Plays scripted new games through the harness, answers the walkthrough prompt by tapping its
// buttons, and compares what follows with the expected outcome. The evidence comes from three
// places: the static MyVar flags, the hint object held by the harness's ads, and the JSON lines
// the game prints, from which opened pages are collected. The simulated video service is driven
// directly where a video has to be closed or its pending request looked at. The last test bypasses
// the prompt and hands events straight to the hint's handler.
std::vector<std::string> urls(const GameHarness& h) {
  std::vector<std::string> v;
  for (const auto& j : h.lines())
    if (j.value("event", "") == "url") v.push_back(j["url"]);
  return v;
}

// The cast is to a reference, so it throws std::bad_cast when the host runs other services; call
// it only for a harness with simulated ones.
SimulatedAdColony& video(GameHarness& h) {
  return dynamic_cast<SimulatedServices&>(h.host().services()).simulatedAdColony();
}

/// A new game in "main" with the prompt open; the splash's video request has been filled by then.
std::string promptOpen() { return GameHarness::newGame() + "tap walk_btn\n"; }

TEST(WalkthroughHint, ButtonOpensThePromptAndNoClosesItTouchingNoAdvert) {
  GameHarness h;
  ASSERT_EQ(h.run(promptOpen()), 0) << h.output();
  EXPECT_TRUE(h.shown("watch_vid"));
  EXPECT_TRUE(MyVar::Hint_clicked);
  EXPECT_TRUE(h.ads().hint().RequestFilled);
  // Clicks are counted just before the tap, so the later check sees the No button's own click and
  // not those made on the way to the prompt.
  const int heard = clicks(h);
  ASSERT_TRUE(h.tap("watch_vid.vidNo_Btn"));
  EXPECT_FALSE(h.shown("watch_vid"));
  EXPECT_FALSE(MyVar::Hint_clicked);
  EXPECT_FALSE(MyVar::no_Clicked);
  // Answering no leaves the loaded video available for the next time the prompt is opened.
  EXPECT_TRUE(h.ads().hint().RequestFilled);
  EXPECT_FALSE(video(h).playing());
  EXPECT_EQ(clicks(h), heard + 1);
  EXPECT_TRUE(urls(h).empty());
}

TEST(WalkthroughHint, VideoThenPageOnceThenThePageAtOnce) {
  GameHarness h;
  ASSERT_EQ(h.run(promptOpen() + "tap watch_vid.vid_Btn\nwait 0\n"), 0) << h.output();
  EXPECT_TRUE(video(h).playing()) << "Y1: the loaded video plays";
  EXPECT_TRUE(h.shown("watch_vid"));
  EXPECT_TRUE(MyVar::Hint_clicked);
  // The page must not open while the video is still playing; it is the close below that brings it.
  EXPECT_TRUE(urls(h).empty());

  ASSERT_TRUE(video(h).close());
  h.wait(0);
  EXPECT_EQ(urls(h), std::vector<std::string>{walkthroughPageUrl()});
  EXPECT_FALSE(h.shown("watch_vid"));
  EXPECT_FALSE(MyVar::Hint_clicked);
  EXPECT_TRUE(MyVar::screenDismiss);
  // The watched video is used up: the flag stays false until the request made by the close is
  // filled.
  EXPECT_FALSE(h.ads().hint().RequestFilled);
  EXPECT_TRUE(video(h).requesting(h.ads().serviceLayer().android_video_zone)) << "a close asks for the next video";

  // With another video given time to load, the missing playback below comes from screenDismiss
  // being set and not from having nothing to play.
  h.wait(1000);  // the next video loads
  ASSERT_TRUE(h.tap("walk_btn"));
  ASSERT_TRUE(h.tap("watch_vid.vid_Btn"));
  h.wait(0);
  EXPECT_FALSE(video(h).playing()) << "Y3: once watched, the page opens without a video";
  // The list covers the whole run, so two means one page after the video and one from this second
  // answer.
  EXPECT_EQ(urls(h).size(), 2u);
  EXPECT_FALSE(h.shown("watch_vid"));
}

TEST(WalkthroughHint, AnswerCases) {
  struct Case {
    const char* what;
    ServiceMode services;
    // These are forced into RequestFilled, screenDismiss and monVal, in that order, before the
    // prompt is answered.
    bool filled, dismissed, offline;
    bool zoneKnown;  // an event has named the video zone
    bool plays, opensPage, promptStays;
  };
  const Case cases[] = {
      {"Y1 video loaded", ServiceMode::Simulated, true, false, false, true, true, false, true},
      {"Y1 network gone", ServiceMode::Simulated, true, false, true, true, false, false, true},
      {"Y2 no video to be had", ServiceMode::Simulated, false, false, false, true, false, true, false},
      {"Y3 watched before", ServiceMode::Simulated, true, true, false, true, false, true, false},
      {"none: no event yet", ServiceMode::Simulated, false, false, false, false, false, false, true},
      {"none: service unsupported", ServiceMode::None, false, false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameHarness h(c.services);
    std::string script = promptOpen();
    // The erased text is 20 characters long, its newline included. It must be present in the
    // script, because erase throws if find returns npos.
    if (c.services == ServiceMode::None) script.erase(script.find("service admob close\n"), 20);
    ASSERT_EQ(h.run(script), 0) << h.output();
    h.ads().onResume();
    // The played splash has already filled a request and named a zone, so the case's values are
    // written after the script and onResume, right before the tap that reads them.
    h.ads().hint().RequestFilled = c.filled;
    if (!c.zoneKnown) h.ads().hint().zoneStr = "";
    MyVar::screenDismiss = c.dismissed;
    MyVar::monVal = c.offline;
    ASSERT_TRUE(h.tap("watch_vid.vid_Btn"));
    h.wait(0);
    // The yes flag is cleared in every case, even when neither a video nor a page follows.
    EXPECT_FALSE(MyVar::yes_Clicked);
    if (c.services == ServiceMode::Simulated) {
      EXPECT_EQ(video(h).playing(), c.plays);
    }
    EXPECT_EQ(urls(h).size(), c.opensPage ? 1u : 0u);
    EXPECT_EQ(h.shown("watch_vid"), c.promptStays);
    EXPECT_EQ(MyVar::Hint_clicked, c.promptStays);
    if (c.plays) continue;  // the video lies over the prompt
    // The tap is evaluated only if the prompt is still open; where the page opened, the prompt has
    // already gone.
    ASSERT_TRUE(!c.promptStays || h.tap("watch_vid.vidNo_Btn"));
    EXPECT_FALSE(h.shown("watch_vid")) << "no always closes the prompt";
  }
}

TEST(WalkthroughHint, EveryVideoEventKindWithItsLine) {
  struct Case {
    VideoAdEventKind kind;
    const char* line;  // nullptr: none
    // True if handling the event leaves a new request pending for the same zone.
    bool asksAgain;
  };
  const Case cases[] = {
      {VideoAdEventKind::Clicked, "Ad Clicked: ", false},
      {VideoAdEventKind::Closed, "Ad Closing: ", true},
      {VideoAdEventKind::Expiring, "Ad Expiring: ", false},
      {VideoAdEventKind::InAppPurchase, "On IAP: ", false},
      {VideoAdEventKind::LeftApp, "Left App: ", false},
      {VideoAdEventKind::Opened, "Ad Opened: ", false},
      {VideoAdEventKind::RequestFilled, nullptr, false},
      {VideoAdEventKind::RequestNotFilled, "Request Not Filled: ", true},
  };
  GameHarness h;
  ASSERT_EQ(h.run(GameHarness::newGame()), 0) << h.output();
  WalkthroughHint& a = h.ads().hint();
  const std::string zone = h.ads().serviceLayer().android_video_zone;
  const VideoAd other{999, "zz000000000000000009"};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    // Closed and RequestNotFilled leave a request pending, which would otherwise be mistaken for
    // one made by the next event in the table.
    h.wait(1000);  // any request made before is answered
    ASSERT_FALSE(video(h).requesting(zone));
    // Taken after the wait, so lines logged while an earlier request is answered are not counted
    // against this event.
    const size_t before = h.logs().size();
    a.RequestFilled = true;
    // Named fields, not {kind, {}, zone}: GCC 12 at -O2 takes the empty advert's string for uninitialised.
    VideoAdEvent event;
    event.kind = c.kind;
    event.zoneId = zone;
    a.handleInterstitialEvent(event);
    std::vector<std::string> logs = h.logs();
    if (c.line) {
      // Fatal on purpose: back() needs a line to exist, and a stale last line must not be
      // compared.
      ASSERT_EQ(logs.size(), before + 1);
      EXPECT_EQ(logs.back(), c.line + zone);
    } else {
      EXPECT_EQ(logs.size(), before);
    }
    EXPECT_EQ(video(h).requesting(zone), c.asksAgain);
    EXPECT_EQ(a.zoneStr, zone);
  }
  // An advert of another zone names its zone but is not kept; request filled then sets nothing.
  a.interstitialVideoAd = {};
  // Cleared so that neither check below can pass or fail on what the loop left behind.
  a.RequestFilled = false;
  a.handleInterstitialEvent({VideoAdEventKind::RequestFilled, other, other.zoneId});
  EXPECT_EQ(a.zoneStr, other.zoneId);
  EXPECT_TRUE(a.interstitialVideoAd.empty());
  EXPECT_FALSE(a.RequestFilled);
  const VideoAd ours{1000, zone};
  // The event's own zoneId is empty here, yet the advert is kept: the match is made on the zone
  // carried by the advert.
  a.handleInterstitialEvent({VideoAdEventKind::RequestFilled, ours, ""});
  EXPECT_EQ(a.interstitialVideoAd, ours);
  EXPECT_TRUE(a.RequestFilled);
}

}  // namespace
}  // namespace bg::test
