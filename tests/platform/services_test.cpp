// The service bindings: the simulated set's event order, delays and refusals, the unsupported set doing
// nothing, the driver commands, and the adverts drawn on the stage's overlay.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/clip/stage.h"
#include "platform/services/simulated_services.h"
#include "platform/services/stage_service_screen.h"
#include "platform/services/unsupported_services.h"

namespace bg::test {
namespace {

namespace fs = std::filesystem;

// A working load needs the slash: the unit "no-slash" used further down makes a banner fail as an
// invalid ad unit id.
constexpr const char* kUnit = "pub-0000000000000000/0000000000";
constexpr const char* kZone = "vz0000000000000000000";
// Written in UUID form because set-up checks the shape: "not-a-uuid" ends in an invalid_app_id
// registration failure.
constexpr const char* kPushApp = "0a1b2c3d-0000-4000-8000-00000000abcd";
// Digits alone, since a sender with letters in it, such as "12ab", fails registration as
// invalid_sender.
constexpr const char* kSender = "000000000000";
// Ticks a second for the clocks here. StageSim writes the same 30 into its stage.json, so change
// the two together.
constexpr int kRate = 30;

// Writes every event of the four bindings as one short line, in the order they arrive.
struct Recorder {
  std::vector<std::string> lines;

  // The handlers capture `this`, so a Recorder must stay at its address for as long as the
  // services can raise events. An event holds one handler at a time: a test that sets its own
  // takes that event away from the recorder, and has to push the line itself if it still wants it
  // recorded.
  explicit Recorder(Services& s) {
    s.admob().onFailedToReceive([this](const AdFailure& f) {
      lines.push_back(std::string("admob failed ") + (f.format == AdFormat::Banner ? "banner " : "interstitial ") +
                      f.reason);
    });
    s.admob().onReceived([this](const AdReceived& r) {
      lines.push_back(std::string("admob received ") + (r.format == AdFormat::Banner ? "banner " : "interstitial ") +
                      std::to_string(r.width) + "x" + std::to_string(r.height));
    });
    s.admob().onScreenPresented([this] { lines.push_back("admob presented"); });
    s.admob().onScreenDismissed([this] { lines.push_back("admob dismissed"); });
    s.admob().onLeftApplication([this] { lines.push_back("admob left"); });
    s.adcolony().onAdEvent([this](const VideoAdEvent& e) {
      // Indexed by the integer value of the event kind, so the order of these names has to follow
      // the order of the enum. A kind added in the middle would shift the names after it.
      static const char* kNames[] = {"clicked", "closed", "expiring", "purchase",
                                     "leftapp", "opened", "filled",   "notfilled"};
      // A request that was not filled carries no advert and prints as "ad0"; the first filled one
      // prints as "ad1".
      lines.push_back(std::string("video ") + kNames[int(e.kind)] + " ad" + std::to_string(e.ad.id) + " " + e.zoneId);
      // Runs for each kind of event, not just fills, so `ads.back()` is the advert of the latest
      // event. Tests that want the loaded advert read it straight after a fill.
      ads.push_back(e.ad);
    });
    s.oneSignal().onAlertDismissed([this](const std::string& t) { lines.push_back("push dismissed " + t); });
    s.oneSignal().onNotification([this](const PushNotification& n) {
      lines.push_back("push " + std::string(pushKindName(n.kind)) + " " + n.title + " badge " +
                      std::to_string(n.badge));
      // Kept apart from the lines because the payload is JSON, which a test parses rather than
      // compares as text. take() does not clear it, so front() stays the first notification of the
      // run.
      payloads.push_back(n.payload);
    });
    s.oneSignal().onTokenRegistered([this](const std::string& t) { lines.push_back("push token " + t); });
    s.oneSignal().onRegistrationFailed(
        [this](const PushRegistrationError& e) { lines.push_back("push regfail " + e.id); });
    s.ratePrompt().onAppLaunched([this] { lines.push_back("rate launched"); });
    s.ratePrompt().onDidRate([this] { lines.push_back("rate rated"); });
    s.ratePrompt().onDeclinedToRate([this] { lines.push_back("rate later"); });
    s.ratePrompt().onWillNeverRate([this] { lines.push_back("rate never"); });
    s.ratePrompt().onNotDisplayed([this] { lines.push_back("rate notdisplayed"); });
    s.ratePrompt().onDisplayed([this] { lines.push_back("rate displayed"); });
  }
  /// The lines recorded since the last call.
  std::vector<std::string> take() { return std::exchange(lines, {}); }

  std::vector<VideoAd> ads;
  std::vector<std::string> payloads;
};

using Lines = std::vector<std::string>;

// A simulated set on a virtual clock, with nothing drawn, and a record of its events and opened links.
struct Sim {
  // Members are built in the order they are declared, and this order matters: the services need
  // the clock and the settings, the recorder registers itself with the services, and the two
  // references at the end are fetched from them.
  Scheduler clock{kRate};
  std::vector<std::string> links;
  // Filled by a lambda that is called on the spot, so the settings are complete before the
  // services receive them. The delays keep their defaults, and tests wait by reading them from
  // here instead of repeating numbers, so a changed default does not break them.
  SimulationSettings settings = [this] {
    SimulationSettings s;
    s.storeHost = "store.example.com";
    s.storeAppId = "com.example.game";
    s.openLink = [this](const std::string& url) { links.push_back(url); };
    return s;
  }();
  SimulatedServices services{clock, nullptr, settings};
  Recorder rec{services};
  SimulatedAdMob& admob = services.simulatedAdMob();
  SimulatedAdColony& video = services.simulatedAdColony();

  // ms(0) moves no time but runs the work that is due at the present moment. Tests use it to tell
  // an event raised inside a call, which would already be in the record, from one delivered after
  // the call has returned.
  void ms(double t) { clock.advanceBy(Micros(t * kMicrosPerMs)); }
  // Splits a line at its spaces and hands the words to the driver command. The result is false,
  // with the reason in `error` if one was passed, when the command is refused.
  bool run(const std::string& line, std::string* error = nullptr) {
    std::vector<std::string> words;
    for (size_t at = 0; at < line.size();) {
      size_t end = line.find(' ', at);
      if (end == std::string::npos) end = line.size();
      // Two spaces in a row give an empty stretch, which is dropped: "network  timed" yields two
      // words, not three. For "push dismiss" the words end at 4 and 12; `at` then becomes 13, past
      // the size of 12, and the loop stops.
      if (end > at) words.push_back(line.substr(at, end - at));
      at = end + 1;
    }
    return services.command(words, error);
  }
  // Leaves the request waiting. A caller that needs a loaded video must still advance the clock by
  // videoLoadMs.
  void setUpVideo() {
    video.configure("", "app0000000000000000000", {kZone});
    video.requestVideo(kZone);
  }
};

// --- AdMob

TEST(SimulatedAdMob, BannersArriveAfterTheirLoadTimeWithTheirSize) {
  // A Smart banner takes the full 800 of width whatever its horizontal alignment, while a Standard
  // one is 320 wide. The sizes are reported even though this set has no screen to draw on.
  struct Case {
    BannerRequest request;
    const char* received;
  } cases[] = {
      {{BannerSize::Smart, BannerHAlign::Left, BannerVAlign::Bottom}, "admob received banner 800x50"},
      {{BannerSize::Smart, BannerHAlign::Center, BannerVAlign::Bottom}, "admob received banner 800x50"},
      {{BannerSize::Standard, BannerHAlign::Left, BannerVAlign::Top}, "admob received banner 320x50"},
      {{BannerSize::Standard, BannerHAlign::Right, BannerVAlign::Top}, "admob received banner 320x50"},
  };
  for (const auto& c : cases) {
    Sim s;
    s.admob.init(kUnit);
    s.admob.showBanner(c.request);
    // Without this step a banner that arrived at the very moment of the request would pass
    // unnoticed, since the next wait would deliver it as well.
    s.ms(0);
    EXPECT_TRUE(s.rec.take().empty()) << "nothing arrives before the load time";
    s.ms(s.settings.bannerLoadMs);
    EXPECT_EQ(s.rec.take(), Lines{c.received});
    EXPECT_EQ(s.admob.bannerState(), SimulatedAdMob::BannerState::Loaded);
    EXPECT_EQ(s.admob.bannerRequest(), c.request);
  }
}

TEST(SimulatedAdMob, ScriptedBannerFailureHitsTheLoadingTheShownOrTheNextBanner) {
  // `when` is the moment the failure is scripted: before any banner, while one loads, once one is shown.
  enum When { Before, Loading, Shown };
  struct Case {
    When when;
    Lines events;
  } cases[] = {
      {Before, {"admob failed banner no fill"}},
      {Loading, {"admob failed banner no fill"}},
      {Shown, {"admob received banner 800x50", "admob failed banner no fill"}},
  };
  for (const auto& c : cases) {
    Sim s;
    s.admob.init(kUnit);
    // Scripted with nothing to hit, the failure is kept and falls on the showBanner call that
    // follows.
    if (c.when == Before) {
      ASSERT_TRUE(s.run("admob fail banner no fill"));
    }
    s.admob.showBanner({});
    // This extra wait applies to Shown alone: it lets the banner arrive first, which is why that
    // case records a received line before the failed one.
    if (c.when == Shown) s.ms(s.settings.bannerLoadMs);
    if (c.when != Before) {
      ASSERT_TRUE(s.run("admob fail banner no fill"));
    }
    // A full load time is enough for all three cases. It also shows that a banner which failed
    // while loading does not turn up later at its original time.
    s.ms(s.settings.bannerLoadMs);
    EXPECT_EQ(s.rec.take(), c.events) << "case " << c.when;
    EXPECT_EQ(s.admob.bannerState(), SimulatedAdMob::BannerState::None);

    // A failure is used up: the banner asked for next (the fallback) arrives.
    s.admob.showBanner({BannerSize::Smart, BannerHAlign::Center, BannerVAlign::Bottom});
    s.ms(s.settings.bannerLoadMs);
    EXPECT_EQ(s.rec.take(), Lines{"admob received banner 800x50"});
  }
}

// showBanner reports neither problem to its caller; both come later as a failure event. The second
// half also shows that init may follow a failed attempt on the same set, and that a bad unit is
// noticed at the load, not by init.
TEST(SimulatedAdMob, BannerLoadsFailWithoutInitOrWithABadUnit) {
  Sim s;
  s.admob.showBanner({});
  s.ms(s.settings.bannerLoadMs);
  EXPECT_EQ(s.rec.take(), Lines{"admob failed banner the advert service is not initialised"});
  s.admob.init("no-slash");
  s.admob.showBanner({});
  s.ms(s.settings.bannerLoadMs);
  EXPECT_EQ(s.rec.take(), Lines{"admob failed banner invalid ad unit id 'no-slash'"});
}

TEST(SimulatedAdMob, VisibilityAndRefreshNeedABanner) {
  Sim s;
  s.admob.init(kUnit);
  EXPECT_FALSE(s.admob.setBannerVisible(false));
  EXPECT_FALSE(s.admob.refreshBanner());
  s.admob.showBanner({});
  // A banner that is still loading already counts as one, so it can be hidden before it arrives.
  // It stays hidden while it loads, and its received event comes all the same.
  EXPECT_TRUE(s.admob.setBannerVisible(false));
  EXPECT_FALSE(s.admob.bannerVisible());
  s.ms(s.settings.bannerLoadMs);
  // A refresh loads the banner again, hence the second received line one load time later, though
  // the banner is hidden throughout.
  EXPECT_TRUE(s.admob.refreshBanner());
  s.ms(s.settings.bannerLoadMs);
  EXPECT_EQ(s.rec.take(), (Lines{"admob received banner 800x50", "admob received banner 800x50"}));
  s.admob.removeBanner();
  EXPECT_FALSE(s.admob.setBannerVisible(true));
  // Waits out another load time so that an event left over from the removed banner would show up.
  s.ms(s.settings.bannerLoadMs);
  EXPECT_TRUE(s.rec.take().empty());
}

TEST(SimulatedAdMob, InterstitialLoadIsRefusedWhileOneLoadsOrIsOnScreen) {
  // Each case brings the interstitial to a state, then asks for another load.
  struct Case {
    const char* name;
    // Run on a set that is initialised but otherwise idle. It must leave the interstitial in the
    // named state without consuming it, because the load under test comes straight after.
    std::function<void(Sim&)> reach;
    bool accepted;
  } cases[] = {
      {"idle", [](Sim&) {}, true},
      {"loading", [](Sim& s) { s.admob.loadInterstitial(kUnit, false); }, false},
      {"ready", [](Sim& s) { s.admob.loadInterstitial(kUnit, false), s.ms(s.settings.interstitialLoadMs); }, true},
      {"asked to show",
       [](Sim& s) {
         // No time passes after showInterstitial, so the advert has been asked for but not yet
         // presented. That gap already refuses a load; otherwise a new load could replace the
         // advert about to appear.
         s.admob.loadInterstitial(kUnit, false), s.ms(s.settings.interstitialLoadMs), s.admob.showInterstitial();
       },
       false},
      {"on screen", [](Sim& s) { s.admob.loadInterstitial(kUnit, true), s.ms(s.settings.interstitialLoadMs); }, false},
      {"dismissed",
       [](Sim& s) {
         // Here too no time passes after the close: the dismissed event is still to come, yet a
         // new load is accepted at once.
         s.admob.loadInterstitial(kUnit, true), s.ms(s.settings.interstitialLoadMs);
         s.admob.closeInterstitial();
       },
       true},
      {"failed",
       [](Sim& s) {
         // The failure is scripted first and so falls on this load. Once it has been reported the
         // interstitial is free for another attempt.
         s.run("admob fail interstitial"), s.admob.loadInterstitial(kUnit, false), s.ms(s.settings.interstitialLoadMs);
       },
       true},
  };
  for (const auto& c : cases) {
    Sim s;
    s.admob.init(kUnit);
    c.reach(s);
    EXPECT_EQ(s.admob.loadInterstitial(kUnit, false), c.accepted) << c.name;
  }
}

TEST(SimulatedAdMob, InterstitialEventsComeInTheServicesOrderAndNeverInsideACall) {
  Sim s;
  s.admob.init(kUnit);
  // The return values answer at once whether a call was accepted, while its effects arrive as
  // events once the clock runs. The checks below look at both sides of that split.
  EXPECT_FALSE(s.admob.showInterstitial()) << "nothing to show yet";

  // Preload, then show: received at the load time, presented after the show call, dismissed on close.
  s.admob.loadInterstitial(kUnit, false);
  s.ms(s.settings.interstitialLoadMs);
  EXPECT_TRUE(s.admob.interstitialReady());
  EXPECT_EQ(s.rec.take(), Lines{"admob received interstitial 800x480"});
  EXPECT_TRUE(s.admob.showInterstitial());
  EXPECT_TRUE(s.rec.take().empty());
  s.ms(0);
  EXPECT_EQ(s.rec.take(), Lines{"admob presented"});
  // The tap and the close are each accepted now and queue their events. The second close is
  // refused although the dismissal has not been delivered yet, so the state changes in the call
  // itself. The queued events then come out in the order of the calls.
  EXPECT_TRUE(s.admob.tapAdvert());
  EXPECT_TRUE(s.admob.closeInterstitial());
  EXPECT_FALSE(s.admob.closeInterstitial());
  EXPECT_TRUE(s.rec.take().empty());
  s.ms(0);
  EXPECT_EQ(s.rec.take(), (Lines{"admob left", "admob dismissed"}));

  // Load to show at once: received, then presented in the same moment.
  s.admob.loadInterstitial(kUnit, true);
  // One advance to the load time is enough for both events; no further ms(0) is needed before the
  // advert counts as showing.
  s.ms(s.settings.interstitialLoadMs);
  EXPECT_EQ(s.rec.take(), (Lines{"admob received interstitial 800x480", "admob presented"}));
  EXPECT_EQ(s.admob.interstitialState(), SimulatedAdMob::InterstitialState::Showing);
}

TEST(SimulatedAdMob, HandlersMayLoadAgainFromInsideFailureAndDismissal) {
  // The splash screen retries each failure at once, and every dismissal preloads the next interstitial.
  Sim s;
  s.admob.init(kUnit);
  std::vector<bool> accepted;
  // Takes the place of the recorder's handler, as does the next one. `accepted` gathers what
  // loadInterstitial returned inside each, so a refusal there would appear as false.
  s.admob.onFailedToReceive([&](const AdFailure&) { accepted.push_back(s.admob.loadInterstitial(kUnit, false)); });
  s.admob.onScreenDismissed([&] { accepted.push_back(s.admob.loadInterstitial(kUnit, false)); });
  s.run("admob fail interstitial");
  s.admob.loadInterstitial(kUnit, false);
  // Two waits are needed: the first ends in the scripted failure, whose handler starts a new load,
  // and the second completes that load. The failure was used up by the first, so the second
  // succeeds.
  s.ms(s.settings.interstitialLoadMs);
  s.ms(s.settings.interstitialLoadMs);
  EXPECT_TRUE(s.admob.interstitialReady());
  s.admob.showInterstitial();
  s.ms(0);
  s.run("admob close");
  // Delivers the pending dismissal first, at the present moment. Its handler starts a load that is
  // due exactly one load time later, at the end of this same advance.
  s.ms(s.settings.interstitialLoadMs);
  EXPECT_EQ(accepted, (std::vector<bool>{true, true}));
  EXPECT_TRUE(s.admob.interstitialReady());
}

TEST(SimulatedAdMob, AReceivedHandlerThatLoadsAgainKeepsTheOldInterstitialOffScreen) {
  Sim s;
  s.admob.init(kUnit);
  // Runs between the arrival of the old interstitial and its presentation. The new load it starts
  // is accepted there and takes the old one's place, so the request to show the old one lapses.
  s.admob.onReceived([&](const AdReceived&) { s.admob.loadInterstitial(kUnit, false); });
  s.admob.loadInterstitial(kUnit, true);
  s.ms(s.settings.interstitialLoadMs);
  // One load time has passed in all, and the replacement began at its end, so it still has a full
  // load time to go.
  EXPECT_EQ(s.admob.interstitialState(), SimulatedAdMob::InterstitialState::Loading);
  EXPECT_TRUE(s.rec.take().empty()) << "the recorder was replaced, and nothing was presented";
}

// --- AdColony

TEST(SimulatedAdColony, AVideoIsFilledOpenedAndClosedInOrder) {
  Sim s;
  s.setUpVideo();
  s.ms(s.settings.videoLoadMs);
  ASSERT_EQ(s.rec.take(), Lines{"video filled ad1 " + std::string(kZone)});
  VideoAd ad = s.rec.ads.back();
  EXPECT_EQ(ad.zoneId, kZone);
  // Acceptance is immediate, but the video opens only when the clock next runs; until then nothing
  // is recorded.
  EXPECT_TRUE(s.video.show(ad));
  EXPECT_TRUE(s.rec.take().empty());
  s.ms(0);
  EXPECT_TRUE(s.video.playing());
  // A tap stands for two events, clicked and then leftapp, so these three commands give four lines
  // after "opened".
  ASSERT_TRUE(s.run("adcolony tapped"));
  ASSERT_TRUE(s.run("adcolony purchase"));
  ASSERT_TRUE(s.run("adcolony closed"));
  s.ms(0);
  std::string z = std::string(" ") + kZone;
  EXPECT_EQ(s.rec.take(), (Lines{"video opened ad1" + z, "video clicked ad1" + z, "video leftapp ad1" + z,
                                 "video purchase ad1" + z, "video closed ad1" + z}));
  EXPECT_FALSE(s.video.show(ad)) << "a shown video is used up";
}

TEST(SimulatedAdColony, ShowRefusesAnyAdvertButTheLoadedOne) {
  struct Case {
    const char* name;
    // Returns the advert to offer to show(), and may first change the set through its Sim. It
    // receives the loaded advert, so a case can alter one part of it: the id and the zone both
    // have to match.
    std::function<VideoAd(Sim&, const VideoAd& loaded)> pick;
  } cases[] = {
      {"empty", [](Sim&, const VideoAd&) { return VideoAd{}; }},
      {"unknown id",
       [](Sim&, const VideoAd& a) {
         return VideoAd{a.id + 1, a.zoneId};
       }},
      {"other zone",
       [](Sim&, const VideoAd& a) {
         return VideoAd{a.id, "elsewhere"};
       }},
      {"expired", [](Sim& s, const VideoAd& a) { return s.video.expire(), a; }},
      {"while playing",
       [](Sim& s, const VideoAd& a) {
         // The first video opens and keeps playing while a second one loads. The last recorded
         // event is then the second fill, so the advert returned is a properly loaded one, refused
         // just because another is on screen.
         s.video.show(a);
         s.video.requestVideo(kZone);
         s.ms(s.settings.videoLoadMs);
         return s.rec.ads.back();
       }},
  };
  for (const auto& c : cases) {
    Sim s;
    s.setUpVideo();
    s.ms(s.settings.videoLoadMs);
    VideoAd ad = c.pick(s, s.rec.ads.back());
    EXPECT_FALSE(s.video.show(ad)) << c.name;
  }
}

TEST(SimulatedAdColony, NotFilledAnswersTheWaitingRequestOrTheNextOne) {
  std::string z = std::string(" ") + kZone;
  {
    Sim s;  // while the request waits: answered at once, and the next request fills
    s.setUpVideo();
    // The waiting request is consumed by this answer. Nothing remains of it or of the script, so
    // the next request fills as usual, and as ad1, because an unfilled request uses no id.
    ASSERT_TRUE(s.run("adcolony notfilled"));
    s.ms(0);
    EXPECT_EQ(s.rec.take(), Lines{"video notfilled ad0" + z});
    s.video.requestVideo(kZone);
    s.ms(s.settings.videoLoadMs);
    EXPECT_EQ(s.rec.take(), Lines{"video filled ad1" + z});
  }
  {
    Sim s;  // before the request: that request is not filled, after the usual delay
    ASSERT_TRUE(s.run("adcolony notfilled"));
    s.setUpVideo();
    // Stops one millisecond short of the load time, and the ms(1) below completes it, which pins
    // the moment of the answer exactly.
    s.ms(s.settings.videoLoadMs - 1);
    EXPECT_TRUE(s.rec.take().empty());
    s.ms(1);
    EXPECT_EQ(s.rec.take(), Lines{"video notfilled ad0" + z});
  }
  {
    Sim s;  // filled answers a waiting request at once
    s.setUpVideo();
    ASSERT_TRUE(s.run("adcolony filled"));
    s.ms(0);
    EXPECT_EQ(s.rec.take(), Lines{"video filled ad1" + z});
  }
}

TEST(SimulatedAdColony, RequestsOutsideTheConfiguredZonesAreNotFilledAtAPace) {
  // A caller that asks again on every refusal gets one answer per load time, never a burst.
  Sim s;
  int answers = 0;
  // Asks again from inside the refusal. If such a request were answered in the same moment, this
  // would loop without the clock moving on; with one load time for each answer, three load times
  // give three answers.
  s.video.onAdEvent([&](const VideoAdEvent& e) {
    ++answers;
    EXPECT_EQ(e.kind, VideoAdEventKind::RequestNotFilled);
    s.video.requestVideo(e.zoneId);
  });
  s.video.requestVideo(kZone);  // before configure
  s.ms(s.settings.videoLoadMs * 3);
  EXPECT_EQ(answers, 3);
  // The request made by the third refusal is still waiting at this point. Its zone is missing from
  // the new list as well, so one more load time brings the fourth refusal.
  s.video.configure("", "app0000000000000000000", {"another"});
  s.ms(s.settings.videoLoadMs);
  EXPECT_EQ(answers, 4);
}

// --- OneSignal

TEST(SimulatedOneSignal, RegistersShortlyAfterSetUpOrFailsOnBadIdentifiers) {
  struct Case {
    const char* app;
    const char* sender;
    const char* event;  // the start of the one event
  } cases[] = {
      {kPushApp, kSender, "push token sim-"},
      {"not-a-uuid", kSender, "push regfail invalid_app_id"},
      {kPushApp, "12ab", "push regfail invalid_sender"},
  };
  for (const auto& c : cases) {
    Sim s;
    // init returns true even for a malformed identifier; the problem is reported by the
    // registration event. A second call is refused in each case, so a failed registration does not
    // allow another set-up.
    ASSERT_TRUE(s.services.oneSignal().init(c.app, c.sender, true));
    EXPECT_FALSE(s.services.oneSignal().init(c.app, c.sender, true)) << "set up once only";
    // One millisecond short of the delay, then one more, so that an early event and a late one
    // both fail the test.
    s.ms(s.settings.pushRegisterMs - 1);
    EXPECT_TRUE(s.rec.lines.empty());
    s.ms(1);
    Lines got = s.rec.take();
    ASSERT_EQ(got.size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a prefix test. The rest
    // of the token or of the error is left open.
    EXPECT_EQ(got[0].rfind(c.event, 0), 0u) << got[0];
  }
  // Two separate sets given the same identifiers end up with the same token, so a run can be
  // repeated with the same result.
  Sim a, b;
  a.services.oneSignal().init(kPushApp, kSender, true);
  b.services.oneSignal().init(kPushApp, kSender, true);
  a.ms(a.settings.pushRegisterMs);
  b.ms(b.settings.pushRegisterMs);
  EXPECT_EQ(a.services.simulatedOneSignal().token(), b.services.simulatedOneSignal().token());
}

TEST(SimulatedOneSignal, NotificationsCarryKindTitleBadgeAndPayload) {
  Sim s;
  std::string error;
  // Before set-up a push command is refused with an error and tags are turned down, instead of
  // being kept for later.
  EXPECT_FALSE(s.run("push received hello", &error));
  EXPECT_FALSE(s.services.oneSignal().sendTags({{"Tag1", "first tag"}}));
  s.services.oneSignal().init(kPushApp, kSender, true);
  s.ms(s.settings.pushRegisterMs);
  // Discards the token line so that the comparison below sees notifications alone.
  s.rec.take();

  EXPECT_TRUE(s.services.oneSignal().sendTags({{"Tag1", "first tag"}, {"Tag2", "Second tag"}}));
  EXPECT_EQ(s.services.simulatedOneSignal().tags().at("Tag2"), "Second tag");
  // The words after "received" are joined again into one title. Each notification received adds
  // one to the badge, giving 1 and then 2.
  ASSERT_TRUE(s.run("push received Hello there"));
  ASSERT_TRUE(s.run("push received Again"));
  // One alert shows at a time: the second notification took the place of the first, so the
  // dismissal names "Again" and leaves nothing for another one.
  ASSERT_TRUE(s.run("push dismiss"));
  EXPECT_FALSE(s.run("push dismiss", &error)) << "one alert shown, one dismissed";
  // Opening a notification clears the badge, which is why its line ends in 0 after the 2 before
  // it.
  ASSERT_TRUE(s.run("push opened Hello there"));
  s.ms(0);
  EXPECT_EQ(s.rec.take(), (Lines{"push received Hello there badge 1", "push received Again badge 2",
                                 "push dismissed Again", "push opened Hello there badge 0"}));
  // front() is the first notification, so its badge is 1, the count when it arrived and not the
  // latest one.
  auto payload = nlohmann::json::parse(s.rec.payloads.front());
  EXPECT_EQ(payload["title"], "Hello there");
  EXPECT_EQ(payload["badge"], 1);
}

TEST(SimulatedOneSignal, WithoutAlertsInFrontThereIsNoAlertToDismiss) {
  Sim s;
  s.services.oneSignal().init(kPushApp, kSender, false);
  // Accepted right after init, with no wait for the registration delay. With the last init
  // argument false the notification arrives but raises no alert.
  ASSERT_TRUE(s.run("push received hello"));
  EXPECT_FALSE(s.run("push dismiss"));
}

// --- Rating prompt

RatePromptSetup promptSetup(int days, int launches, int events) {
  // The braces fill the setup by position, so the three thresholds must stay in the order days,
  // launches, events. A threshold of 0 is met from the start.
  return {"123456", "Rate", "Please rate", "Rate Now", "Later", "Never", days, launches, events};
}

TEST(SimulatedRatePrompt, ShowsItselfOnceItsConditionsAreMet) {
  Sim s;
  RatePrompt& p = s.services.ratePrompt();
  // Replaces the recorder's handler, hence the line pushed by hand. It also reports the launch
  // from inside the notice, which counts as launch one of the three required.
  p.onAppLaunched([&] {
    s.rec.lines.push_back("rate launched");
    p.appLaunched();
  });
  p.create(promptSetup(0, 3, 0));
  EXPECT_TRUE(s.rec.lines.empty()) << "the launch notice comes once the app runs";
  s.ms(0);
  EXPECT_EQ(s.rec.take(), Lines{"rate launched"});
  EXPECT_FALSE(p.conditionsMet());
  // These two calls bring the count from one to three and meet the condition. The prompt itself
  // appears when the clock next runs, with no call to show it.
  p.appLaunched();
  p.appLaunched();
  EXPECT_TRUE(p.conditionsMet());
  s.ms(0);
  EXPECT_EQ(s.rec.take(), Lines{"rate displayed"});
  EXPECT_EQ(s.services.simulatedRatePrompt().shownTitle(), "Rate");
}

TEST(SimulatedRatePrompt, DaysAndEventsCountOnTheClock) {
  constexpr double kDayMs = 24.0 * 60 * 60 * 1000;
  Sim s;
  RatePrompt& p = s.services.ratePrompt();
  // Asks for one day and two events and no launches, so appLaunched is never needed here.
  p.create(promptSetup(1, 0, 2));
  p.countEvent();
  p.countEvent();
  // The events are complete, 2 of 2, but no time has passed since create, so the day is what holds
  // the prompt back.
  EXPECT_FALSE(p.conditionsMet());
  s.ms(kDayMs);
  EXPECT_TRUE(p.conditionsMet());
}

TEST(SimulatedRatePrompt, ThePlayersAnswersHaveTheirEffects) {
  struct Case {
    const char* command;
    const char* event;
    bool rated, linkOpened, promptsAgain;
  } cases[] = {
      {"rate now", "rate rated", true, true, false},
      {"rate later", "rate later", false, false, true},
      {"rate never", "rate never", false, false, false},
  };
  for (const auto& c : cases) {
    Sim s;
    RatePrompt& p = s.services.ratePrompt();
    p.create(promptSetup(0, 1, 0));
    // The single launch required, so the prompt is up after the next ms(0). The take() that
    // follows discards the launch and display lines.
    p.appLaunched();
    s.ms(0);
    s.rec.take();
    ASSERT_TRUE(s.run(c.command)) << c.command;
    // The answer takes the prompt down in the call itself, before its event has been delivered.
    EXPECT_FALSE(s.run(c.command)) << "the prompt is gone";
    s.ms(0);
    EXPECT_EQ(s.rec.take(), Lines{c.event});
    EXPECT_EQ(p.ratedThisVersion(), c.rated);
    EXPECT_EQ(s.links,
              c.linkOpened ? Lines{"https://store.example.com/store/apps/details?id=com.example.game"} : Lines{});
    // A further launch with the conditions still met shows whether the answer was final: "later"
    // brings the prompt back, while "now" and "never" both keep it away.
    p.appLaunched();
    s.ms(0);
    EXPECT_EQ(s.rec.take(), c.promptsAgain ? Lines{"rate displayed"} : Lines{}) << c.command;
  }
}

TEST(SimulatedRatePrompt, ShowNowIgnoresConditionsButNotTheConnection) {
  Sim s;
  RatePrompt& p = s.services.ratePrompt();
  p.showNow("T", "M");
  s.ms(0);
  EXPECT_TRUE(s.rec.take().empty()) << "not created yet";
  // With 99 launches required the prompt cannot come up by itself, so the displayed line below can
  // be due to showNow alone.
  p.create(promptSetup(0, 99, 0));
  s.ms(0);
  s.rec.take();
  // Affects one attempt: the next showNow reports notdisplayed and the one after it succeeds
  // without any command to go back online.
  ASSERT_TRUE(s.run("rate offline"));
  p.showNow("T", "M");
  s.ms(0);
  EXPECT_EQ(s.rec.take(), Lines{"rate notdisplayed"});
  p.showNow("T", "M");
  s.ms(0);
  EXPECT_EQ(s.rec.take(), Lines{"rate displayed"});
  // The texts given to showNow are used in place of those from create, which had "Please rate" as
  // its message.
  EXPECT_EQ(s.services.simulatedRatePrompt().shownMessage(), "M");
}

TEST(SimulatedRatePrompt, TheRatingPageOpensAtOnceAndOnlyWithAHostAndAnApp) {
  Sim s;
  // Needs neither create nor a step of the clock: the link is in the list as soon as the call
  // returns.
  s.services.ratePrompt().openRatingPage();
  EXPECT_EQ(s.links, Lines{"https://store.example.com/store/apps/details?id=com.example.game"});
  Scheduler clock{kRate};
  int opened = 0;
  // Has a host and a link opener but no app id, so no address can be put together and the opener
  // is not called.
  SimulationSettings missing;
  missing.storeHost = "store.example.com";
  missing.openLink = [&](const std::string&) { ++opened; };
  SimulatedServices bare(clock, nullptr, missing);
  bare.ratePrompt().openRatingPage();
  EXPECT_EQ(opened, 0);
}

// --- Unsupported set

TEST(UnsupportedServices, NothingIsSupportedAndNothingHappens) {
  Scheduler clock{kRate};
  UnsupportedServices s;
  // Registering handlers must work on this set too, so that callers need no special case; the
  // handlers simply stay silent.
  Recorder rec(s);
  EXPECT_FALSE(s.admob().supported());
  EXPECT_FALSE(s.adcolony().supported());
  EXPECT_FALSE(s.oneSignal().supported());
  EXPECT_FALSE(s.oneSignal().notificationsAvailable());
  EXPECT_FALSE(s.ratePrompt().supported());

  // The calls from here on repeat what a game would do. Those with a result answer false, and
  // those without one must leave no trace in the record.
  s.admob().init(kUnit);
  s.admob().showBanner({});
  EXPECT_FALSE(s.admob().refreshBanner());
  EXPECT_FALSE(s.admob().setBannerVisible(true));
  EXPECT_FALSE(s.admob().loadInterstitial(kUnit, true));
  EXPECT_FALSE(s.admob().interstitialReady());
  EXPECT_FALSE(s.admob().showInterstitial());
  s.adcolony().configure("", "app", {kZone});
  s.adcolony().requestVideo(kZone);
  EXPECT_FALSE(s.adcolony().show({1, kZone}));
  EXPECT_FALSE(s.oneSignal().init(kPushApp, kSender, true));
  EXPECT_FALSE(s.oneSignal().sendTags({{"a", "b"}}));
  s.ratePrompt().create(promptSetup(0, 0, 0));
  s.ratePrompt().appLaunched();
  s.ratePrompt().showNow("T", "M");
  s.ratePrompt().countEvent();
  s.ratePrompt().openRatingPage();
  EXPECT_FALSE(s.ratePrompt().conditionsMet());
  EXPECT_FALSE(s.ratePrompt().ratedThisVersion());
  clock.advanceBy(Micros(60'000) * kMicrosPerMs);
  EXPECT_TRUE(rec.lines.empty());

  std::string error;
  // A driver command fails with an error that names the option which chose this set, so whoever
  // runs the driver can see why.
  EXPECT_FALSE(s.command({"adcolony", "filled"}, &error));
  EXPECT_NE(error.find("--services none"), std::string::npos) << error;
}

TEST(ServiceMode, TheOptionsValueChoosesTheSet) {
  EXPECT_EQ(parseServiceMode("simulated"), ServiceMode::Simulated);
  EXPECT_EQ(parseServiceMode("none"), ServiceMode::None);
  // The match is case-sensitive, and an unknown or empty value gives no mode at all instead of
  // falling back to one of the two.
  EXPECT_EQ(parseServiceMode("None"), std::nullopt);
  EXPECT_EQ(parseServiceMode(""), std::nullopt);
  Scheduler clock{kRate};
  EXPECT_TRUE(makeServices(ServiceMode::Simulated, clock, nullptr, {})->admob().supported());
  EXPECT_FALSE(makeServices(ServiceMode::None, clock, nullptr, {})->admob().supported());
}

// --- Driver commands

TEST(ServiceCommands, BadWordsAndImpossibleAnswersAreErrors) {
  struct Case {
    // Passed to command() directly and not through Sim::run, so the empty list can be tried as
    // well. The error prefix grows with the words understood: "service", then "service admob",
    // then "service admob fail".
    std::vector<std::string> words;
    const char* error;
  } cases[] = {
      {{}, "service: name a service (admob, adcolony, push, rate)"},
      {{"mail"}, "service: unknown service 'mail' (admob, adcolony, push, rate)"},
      {{"admob"}, "service admob: name an event (fail, close, tap)"},
      {{"admob", "explode"}, "service admob: unknown event 'explode' (fail, close, tap)"},
      {{"admob", "fail"}, "service admob fail: needs 'banner' or 'interstitial'"},
      {{"admob", "fail", "video"}, "service admob fail: needs 'banner' or 'interstitial'"},
      {{"admob", "close"}, "service admob close: no interstitial is on screen"},
      {{"admob", "tap"}, "service admob tap: no advert is shown"},
      {{"adcolony", "filled"}, "service adcolony filled: no video request is waiting"},
      {{"adcolony", "filled", "now"}, "service adcolony filled: takes no arguments, got 'now'"},
      {{"adcolony", "closed"}, "service adcolony closed: no video is playing"},
      {{"adcolony", "expiring"}, "service adcolony expiring: no video is loaded"},
      {{"push", "received"}, "service push received: push is not set up"},
      {{"rate", "now"}, "service rate now: the prompt is not showing"},
      {{"rate", "offline", "x"}, "service rate offline: takes no arguments, got 'x'"},
  };
  for (const auto& c : cases) {
    // A fresh set for each case, with nothing initialised, loaded or shown, which is what makes
    // the well-formed commands in the table impossible to carry out.
    Sim s;
    std::string error;
    EXPECT_FALSE(s.services.command(c.words, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(s.services.command(c.words, nullptr)) << "no error text wanted";
  }
}

TEST(ServiceCommands, FailureReasonsDefaultOrTakeTheRestOfTheLine) {
  Sim s;
  s.admob.init(kUnit);
  ASSERT_TRUE(s.run("admob fail interstitial"));
  s.admob.loadInterstitial(kUnit, false);
  s.ms(s.settings.interstitialLoadMs);
  // The two spaces after "network" are lost when the line is split, and the reason is joined again
  // with single ones.
  ASSERT_TRUE(s.run("admob fail interstitial network  timed out"));
  s.admob.loadInterstitial(kUnit, false);
  s.ms(s.settings.interstitialLoadMs);
  EXPECT_EQ(s.rec.take(), (Lines{"admob failed interstitial no fill", "admob failed interstitial network timed out"}));
}

// --- Drawing on the stage

// A stage over the shipped advert art alone (a copy of services.json and service_*.svg in a temporary
// folder), so that other asset files cannot affect these tests.
struct StageSim {
  fs::path dir;
  CodeClasses code;
  AssetLibrary assets;
  Scheduler clock{kRate};
  std::unique_ptr<Stage> stage;
  std::unique_ptr<StageServiceScreen> screen;
  std::unique_ptr<SimulatedServices> services;
  std::unique_ptr<Recorder> rec;
  SimulationSettings settings;

  StageSim() {
    // The test's name is part of the folder name, so different tests of a run do not share files.
    // The cases of one test do reuse the folder, one after another, as each StageSim is destroyed
    // before the next is built.
    dir = fs::temp_directory_path() /
          ("bg-services-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left. copy_file refuses to overwrite by default, so
    // old files would make the copies below fail.
    fs::remove_all(dir);
    fs::create_directories(dir / "clips");
    fs::create_directories(dir / "art");
    fs::copy_file(fs::path(BG_ASSET_DIR) / "clips/services.json", dir / "clips/services.json");
    for (const auto& e : fs::directory_iterator(fs::path(BG_ASSET_DIR) / "art"))
      if (e.path().filename().string().rfind("service_", 0) == 0)
        fs::copy_file(e.path(), dir / "art" / e.path().filename());
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before load() reads it.
    std::ofstream(dir / "clips/stage.json") << R"({"width": 800, "height": 480, "rate": 30})";
    AssetError err;
    if (!assets.load(dir.string(), code, &err)) ADD_FAILURE() << err.text();
    stage = std::make_unique<Stage>(assets, clock);
    stage->buildRoot();
    screen = std::make_unique<StageServiceScreen>(*stage);
    // Each step needs the one before: the screen draws on the stage and the services draw through
    // the screen. The recorder is attached before init so that no event can come ahead of it.
    services = std::make_unique<SimulatedServices>(clock, screen.get(), settings);
    rec = std::make_unique<Recorder>(*services);
    services->admob().init(kUnit);
  }
  ~StageSim() {
    // Takes things down in the reverse of that order, so each part goes before the one it uses.
    // The recorder is still alive while the services go, though as a member declared after them it
    // would otherwise be destroyed first. The folder is removed once the stage is gone.
    services.reset();
    screen.reset();
    stage.reset();
    fs::remove_all(dir);
  }
  void ms(double t) { clock.advanceBy(Micros(t * kMicrosPerMs)); }
  // Null when no advert of that name is on the overlay, which the tests use to check that one is
  // gone.
  Clip* advert(const char* name) { return stage->overlay().child(name); }
  void click(Point p) {
    stage->pointerDown(p);
    stage->pointerUp(p);
  }
  // Looks the advert up without a check, so call it only while that advert is on the overlay.
  Point closeButton(const char* name) { return advert(name)->child(kCloseButtonName)->bounds().center(); }
};

TEST(StageServiceScreen, BannersStandWhereTheyWereAskedFor) {
  // Worked from the 800x480 stage: a bottom banner starts at 480 - 50 = 430, and a right-aligned
  // Standard one at 800 - 320 = 480. Smart fills the width, so Left and Center both start at 0.
  struct Case {
    BannerRequest request;
    Rect bounds;
  } cases[] = {
      {{BannerSize::Smart, BannerHAlign::Left, BannerVAlign::Bottom}, {0, 430, 800, 50}},
      {{BannerSize::Smart, BannerHAlign::Center, BannerVAlign::Bottom}, {0, 430, 800, 50}},
      {{BannerSize::Standard, BannerHAlign::Left, BannerVAlign::Top}, {0, 0, 320, 50}},
      {{BannerSize::Standard, BannerHAlign::Right, BannerVAlign::Top}, {480, 0, 320, 50}},
  };
  for (const auto& c : cases) {
    StageSim s;
    s.services->admob().showBanner(c.request);
    EXPECT_EQ(s.advert(kBannerName), nullptr) << "drawn only once loaded";
    s.ms(s.settings.bannerLoadMs);
    Clip* banner = s.advert(kBannerName);
    ASSERT_NE(banner, nullptr);
    Rect b = banner->bounds();
    EXPECT_DOUBLE_EQ(b.x, c.bounds.x);
    EXPECT_DOUBLE_EQ(b.y, c.bounds.y);
    EXPECT_DOUBLE_EQ(b.w, c.bounds.w);
    EXPECT_DOUBLE_EQ(b.h, c.bounds.h);
  }
}

TEST(StageServiceScreen, TheBannerGoesWhenHiddenRemovedOrClosed) {
  StageSim s;
  AdMob& admob = s.services->admob();
  admob.showBanner({});
  s.ms(s.settings.bannerLoadMs);
  // Hiding takes the clip off the overlay within the call, and showing it again puts it back with
  // no new load to wait for.
  admob.setBannerVisible(false);
  EXPECT_EQ(s.advert(kBannerName), nullptr);
  admob.setBannerVisible(true);
  ASSERT_NE(s.advert(kBannerName), nullptr);
  s.click(s.advert(kBannerName)->bounds().center());
  s.ms(0);
  EXPECT_EQ(s.rec->lines.back(), "admob left");
  // The close button ends the banner altogether: afterwards its state is None, whereas a hidden
  // banner could still be shown again.
  s.click(s.closeButton(kBannerName));
  s.stage->collect();
  EXPECT_EQ(s.advert(kBannerName), nullptr);
  EXPECT_EQ(s.services->simulatedAdMob().bannerState(), SimulatedAdMob::BannerState::None);
}

TEST(StageServiceScreen, ClosingTheInterstitialByItsButtonDismissesIt) {
  StageSim s;
  s.services->admob().loadInterstitial(kUnit, true);
  s.ms(s.settings.interstitialLoadMs);
  Clip* ad = s.advert(kInterstitialName);
  ASSERT_NE(ad, nullptr);
  Rect b = ad->bounds();
  EXPECT_EQ(b.w, 800);
  EXPECT_EQ(b.h, 480);
  Rect close = ad->child(kCloseButtonName)->bounds();
  EXPECT_EQ(close.w, 48);
  EXPECT_EQ(close.h, 48);
  // Hitting the advert itself near the corner shows that taps there no longer reach the game
  // beneath.
  EXPECT_EQ(s.stage->hitTest({10, 10}), ad) << "the advert covers the game";

  s.click(s.closeButton(kInterstitialName));
  s.stage->collect();
  EXPECT_EQ(s.advert(kInterstitialName), nullptr);
  // The clip has already left the overlay, but the dismissed event still waits for the clock, as
  // it does when the close comes from a command.
  s.ms(0);
  EXPECT_EQ(s.rec->take(), (Lines{"admob received interstitial 800x480", "admob presented", "admob dismissed"}));
}

TEST(StageServiceScreen, TheVideoPlaysUntilThePlayerClosesIt) {
  StageSim s;
  AdColony& video = s.services->adcolony();
  video.configure("", "app0000000000000000000", {kZone});
  video.requestVideo(kZone);
  s.ms(s.settings.videoLoadMs);
  ASSERT_TRUE(video.show(s.rec->ads.back()));
  s.ms(0);
  ASSERT_NE(s.advert(kVideoName), nullptr);
  // Counts as a tap, not a close, and gives the same clicked and leftapp pair as the "adcolony
  // tapped" command.
  s.click(s.advert(kVideoName)->bounds().center());
  s.ms(0);
  EXPECT_NE(s.advert(kVideoName), nullptr) << "a tap on the video leaves it playing";
  s.click(s.closeButton(kVideoName));
  s.stage->collect();
  EXPECT_EQ(s.advert(kVideoName), nullptr);
  s.ms(0);
  std::string z = std::string(" ") + kZone;
  EXPECT_EQ(s.rec->take(), (Lines{"video filled ad1" + z, "video opened ad1" + z, "video clicked ad1" + z,
                                  "video leftapp ad1" + z, "video closed ad1" + z}));
}

TEST(StageServiceScreen, ABannerArrivingDuringAFullScreenAdvertStaysBeneathIt) {
  StageSim s;
  s.services->admob().loadInterstitial(kUnit, true);
  s.ms(s.settings.interstitialLoadMs);
  // Requested when the interstitial is already up, so the banner's clip joins the overlay later.
  // The hit test at the banner's centre must still find the interstitial, so the order of arrival
  // must not decide what is on top.
  s.services->admob().showBanner({});
  s.ms(s.settings.bannerLoadMs);
  Clip* banner = s.advert(kBannerName);
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(s.stage->hitTest(banner->bounds().center()), s.advert(kInterstitialName));
}

TEST(StageServiceScreen, AdvertsLeaveTheOverlayWithTheirServices) {
  StageSim s;
  s.services->admob().showBanner({});
  s.services->admob().loadInterstitial(kUnit, true);
  // One wait serves both adverts, which holds as long as a banner takes no longer to load than an
  // interstitial.
  s.ms(s.settings.interstitialLoadMs);
  ASSERT_EQ(s.stage->overlay().numChildren(), 2u);
  // Destroys the services alone; the screen and the stage live on, so the adverts must be removed
  // by the services' own teardown.
  s.services.reset();
  s.stage->collect();
  EXPECT_EQ(s.stage->overlay().numChildren(), 0u);
}

}  // namespace
}  // namespace bg::test
