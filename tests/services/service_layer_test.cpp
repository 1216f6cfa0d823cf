// The service layer in the real game, headless: what start-up writes with each set of bindings and with
// the ad-free setting, the refused interstitial load, the banner fallback during play, the interstitial
// retry on the splash, the unsupported paths, and the rate button.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/services/simulated_services.h"
#include "platform/store/kv_store.h"
#include "services/service_settings.h"
#include "tests/game/game_harness.h"

namespace bg::test {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Matcher;
using ::testing::Not;
using ::testing::StartsWith;
using ::testing::StrEq;

const std::string kPrefix = "[AdMobExample] ";

// The service layer's lines (with the prefix) among the log lines, from index `from` of those.
std::vector<std::string> serviceLines(const GameHarness& h, size_t from = 0) {
  std::vector<std::string> out;
  for (const std::string& l : h.logs())
    if (l.rfind(kPrefix, 0) == 0) out.push_back(l);
  return from < out.size() ? std::vector<std::string>(out.begin() + from, out.end()) : std::vector<std::string>{};
}

int count(const std::vector<std::string>& lines, const std::string& line) {
  return int(std::count(lines.begin(), lines.end(), kPrefix + line));
}

SimulatedAdMob& simulatedAdMob(GameHarness& h) {
  return static_cast<SimulatedServices&>(h.host().services()).simulatedAdMob();
}

void storeAdFree(const std::string& dataDir) {
  auto store = KeyValueStore::open(dataDir, "adFreeQZR", {});
  store->set("adFree", true);
  store->flush();
}

Matcher<std::string> line(const std::string& text) { return StrEq(kPrefix + text); }

// --- start-up

struct StartCase {
  const char* name;
  ServiceMode mode;
  bool adFree;
  bool videoConfigured;
  std::vector<Matcher<std::string>> lines;  // every service line until the menu, in order
};
// Test names and listings show the case by its name, not as raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

const char* const kPushUnsupported =
    "Push notifications are not supported on this platform; they work only on Android or iOS.";
const char* const kRateUnsupported =
    "The rating prompt is not supported on this platform; it works only on Android or iOS.";

std::vector<StartCase> startCases() {
  return {
      {"Simulated",
       ServiceMode::Simulated,
       false,
       true,
       {line("AdMob supported on this platform."), line("initializing AdMob..."),
        AllOf(StartsWith(kPrefix + "AdMob v"), EndsWith(" Initialized!")), line("init OneSignal..."),
        line("did init OneSignal."), StartsWith(kPrefix + "Rating prompt v"), line("Preoading interstitial.."),
        line("Waiting for interstitial to preload."), StartsWith(kPrefix + "token registered:"),
        line("Received ad:true:800x480"), line("Showing preloaded interstitial."), line("Screen Presented.")}},
      {"SimulatedAdFree",
       ServiceMode::Simulated,
       true,
       true,
       {line("init OneSignal..."), line("did init OneSignal."), StartsWith(kPrefix + "Rating prompt v"),
        StartsWith(kPrefix + "token registered:")}},
      {"None",
       ServiceMode::None,
       false,
       false,
       {line("AdMob is not supported on this platform."), line(kPushUnsupported), line(kRateUnsupported)}},
  };
}

class ServiceStartUp : public ::testing::TestWithParam<StartCase> {};

TEST_P(ServiceStartUp, WritesItsLinesInOrderThroughTheSplash) {
  const StartCase& c = GetParam();
  GameHarness h(c.mode);
  if (c.adFree) storeAdFree(h.dataDir());
  ASSERT_EQ(h.run("wait " + std::to_string(GameHarness::kSplashMs) + "\n"), 0) << h.output();

  EXPECT_THAT(serviceLines(h), ElementsAreArray(c.lines));
  EXPECT_EQ(h.ads().currentLabel(), "playpage");
  EXPECT_EQ(h.ads().serviceLayer().adIsVisible, !c.adFree);
  // The video service is set up whatever the ad-free setting, wherever it is supported.
  EXPECT_EQ(h.ads().serviceLayer().cur_app_id, c.videoConfigured ? h.ads().serviceLayer().android_app_id : "");
  EXPECT_EQ(h.ads().serviceLayer().cur_video_zone_sec,
            c.videoConfigured ? h.ads().serviceLayer().android_video_zone_sec : "");
}

INSTANTIATE_TEST_SUITE_P(Modes, ServiceStartUp, ::testing::ValuesIn(startCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceLayer, AdFreeStartUpNeverInitialisesAdMob) {
  GameHarness h;
  storeAdFree(h.dataDir());
  // No interstitial comes up on the splash, so there is none to close before Play.
  std::string script = "wait " + std::to_string(GameHarness::kSplashMs) + "\ntap play_btn\ntap next_btns\nwait 1000\n";
  ASSERT_EQ(h.run(script), 0) << h.output();
  EXPECT_EQ(h.ads().currentLabel(), "main");
  // Neither the splash nor the start of a game asked AdMob for anything.
  EXPECT_EQ(simulatedAdMob(h).bannerState(), SimulatedAdMob::BannerState::None);
  EXPECT_EQ(simulatedAdMob(h).interstitialState(), SimulatedAdMob::InterstitialState::None);
  for (const std::string& l : serviceLines(h)) {
    std::string text = l.substr(kPrefix.size());
    EXPECT_THAT(text, Not(HasSubstr("AdMob")));
    EXPECT_THAT(text, Not(HasSubstr("interstitial")));
    EXPECT_THAT(text, Not(HasSubstr("banner")));
  }
}

// --- refusals and unsupported paths

struct CallCase {
  const char* name;
  ServiceMode mode;
  void (ServiceLayer::*call)();
  std::vector<std::string> lines;  // what the call writes, without the prefix
};
// Test names and listings show the case by its name, not as raw bytes.
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

const char* const kRefused = "Can't load right now- did you wait for the old interstitial to finish?";

std::vector<CallCase> callCases() {
  return {
      // On the splash the preloaded interstitial is still loading, so a second load is refused.
      {"LoadWhileLoading",
       ServiceMode::Simulated,
       &ServiceLayer::showInterstitialAd,
       {"Loading interstitial..", kRefused}},
      {"PreloadWhileLoading",
       ServiceMode::Simulated,
       &ServiceLayer::preloadInterstitialAd,
       {"Preoading interstitial..", kRefused}},
      {"PendingNotReady",
       ServiceMode::Simulated,
       &ServiceLayer::showPendingInterstitial,
       {"The interstitial is not yet preloaded!"}},
      {"ToggleWithoutBanner",
       ServiceMode::Simulated,
       &ServiceLayer::toggleAdVisibility,
       {"Toggle visibility.", "cant change visibility - do you have an ad loaded?"}},
      // Without the services the guarded operations write nothing; the unguarded ones still log.
      {"NoneSmartBanner", ServiceMode::None, &ServiceLayer::showSmartBanner, {}},
      {"NoneDestroy", ServiceMode::None, &ServiceLayer::destroyAd, {}},
      {"NonePreload", ServiceMode::None, &ServiceLayer::preloadInterstitialAd, {}},
      {"NonePending", ServiceMode::None, &ServiceLayer::showPendingInterstitial, {}},
      {"NoneBottomCenter",
       ServiceMode::None,
       &ServiceLayer::showAdBottomCenter,
       {"->display ad bottom center...", "Requested show ad bottom center."}},
      {"NoneLoad", ServiceMode::None, &ServiceLayer::showInterstitialAd, {"Loading interstitial..", kRefused}},
  };
}

class ServiceCall : public ::testing::TestWithParam<CallCase> {};

TEST_P(ServiceCall, WritesExactlyItsLines) {
  const CallCase& c = GetParam();
  GameHarness h(c.mode);
  ASSERT_EQ(h.run("wait 100\n"), 0) << h.output();
  size_t before = serviceLines(h).size();
  bool visible = h.ads().serviceLayer().adIsVisible;

  (h.ads().serviceLayer().*c.call)();

  std::vector<std::string> expected;
  for (const std::string& l : c.lines) expected.push_back(kPrefix + l);
  EXPECT_EQ(serviceLines(h, before), expected);
  EXPECT_EQ(h.ads().serviceLayer().adIsVisible, visible);  // a refused visibility change is flipped back
}

INSTANTIATE_TEST_SUITE_P(Calls, ServiceCall, ::testing::ValuesIn(callCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- banner fallback

struct BannerCase {
  const char* name;
  bool inPlay;
  int errors;     // failures logged: with no banner up, the second failure waits for the next banner
  int fallbacks;  // bottom-centre banners asked for
};
// Test names and listings show the case by its name, not as raw bytes.
void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }

class BannerFallback : public ::testing::TestWithParam<BannerCase> {};

TEST_P(BannerFallback, ReplacesAFailedBannerOnlyDuringPlay) {
  const BannerCase& c = GetParam();
  GameHarness h;
  std::string fail = "service admob fail banner\nwait 1000\n";
  ASSERT_EQ(h.run(GameHarness::newGame() + "wait 1000\nset Ads.gametimeStart " + (c.inPlay ? "true" : "false") + "\n" +
                  fail + fail),
            0)
      << h.output();

  std::vector<std::string> lines = serviceLines(h);
  EXPECT_EQ(count(lines, "ERROR receiving ad, reason: 'no fill'"), c.errors);
  EXPECT_EQ(count(lines, "->display ad bottom center..."), c.fallbacks);
  EXPECT_EQ(count(lines, "Requested show ad bottom center."), c.fallbacks);
  BannerRequest centre{BannerSize::Smart, BannerHAlign::Center, BannerVAlign::Bottom};
  EXPECT_EQ(simulatedAdMob(h).bannerRequest() == centre, c.inPlay);
}

INSTANTIATE_TEST_SUITE_P(Moments, BannerFallback,
                         ::testing::Values(BannerCase{"InPlay", true, 2, 2}, BannerCase{"NotInPlay", false, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- interstitial retry

struct RetryCase {
  const char* name;
  std::string before;  // brings an interstitial load under way
  const char* screen;  // where the failures happen
  int errors;          // failures logged: once a load is not retried, the second failure waits for the next
  int retries;         // preloads asked for after the failures
};
// Test names and listings show the case by its name, not as raw bytes.
void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }

class InterstitialRetry : public ::testing::TestWithParam<RetryCase> {};

TEST_P(InterstitialRetry, RetriesAFailedInterstitialOnlyOnTheSplash) {
  const RetryCase& c = GetParam();
  GameHarness h;
  ASSERT_EQ(h.run(c.before + "wait 10\n"), 0) << h.output();
  size_t before = serviceLines(h).size();
  std::string error;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(h.host().services().command({"admob", "fail", "interstitial"}, &error)) << error;
    h.host().scheduler().advanceBy(10 * kMicrosPerMs);
  }

  std::vector<std::string> lines = serviceLines(h, before);
  EXPECT_EQ(h.ads().currentLabel(), c.screen);
  EXPECT_EQ(count(lines, "ERROR receiving ad, reason: 'no fill'"), c.errors);
  EXPECT_EQ(count(lines, "Preoading interstitial.."), c.retries);
  EXPECT_EQ(count(lines, "Waiting for interstitial to preload."), c.retries);
  EXPECT_EQ(simulatedAdMob(h).interstitialState() == SimulatedAdMob::InterstitialState::Loading, c.retries > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, InterstitialRetry,
    ::testing::Values(RetryCase{"Splash", "", "loader", 2, 2},
                      // Closing the splash's interstitial on the menu preloads the next one at once.
                      RetryCase{"Menu", "wait " + std::to_string(GameHarness::kSplashMs) + "\nservice admob close\n",
                                "playpage", 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- rate button

TEST(ServiceLayer, RateButtonClicksThenOpensTheRatingPageWithoutThePrompt) {
  GameHarness h;
  std::string script = "wait " + std::to_string(GameHarness::kSplashMs) + "\nservice admob close\ntap rateBtn\n";
  ASSERT_EQ(h.run(script), 0) << h.output();

  std::vector<std::string> seen;  // the sound, the log line and the link, in the order they came
  for (const auto& j : h.lines()) {
    std::string kind = j.value("event", "");
    if (kind == "sound") seen.push_back("sound " + j.value("name", ""));
    else if (kind == "url") seen.push_back("url " + j.value("url", ""));
    else if (kind == "log" && j.value("text", "") == kPrefix + "Showing ratings page now...") seen.push_back("log");
  }
  ASSERT_EQ(seen.size(), 3u) << h.output();
  EXPECT_EQ(seen[0], "sound Button");
  EXPECT_EQ(seen[1], "log");
  EXPECT_THAT(seen[2], StartsWith("url https://" + std::string(kStoreHost) + "/"));
  EXPECT_THAT(seen[2], HasSubstr(std::string(kStoreAppId)));
  EXPECT_FALSE(static_cast<SimulatedServices&>(h.host().services()).simulatedRatePrompt().showing());
}

}  // namespace
}  // namespace bg::test
