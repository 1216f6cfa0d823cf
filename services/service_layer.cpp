/*
 * Turns the game's requests for adverts, push and rating into calls on the platform bindings and
 * writes their progress to the debug log. The set-up methods (AdMobExample, PushServiceExample,
 * RatePromptExample, AdColonyExample) check for support first and then subscribe handlers, so
 * until they have run an outcome reaches no handler here. A load or banner call only asks; the
 * result comes later as an event, and the failure and dismissal handlers may then ask again.
 * Handlers hold a weak reference to alive_, so an event after the layer's end does nothing. Video
 * events bypass the layer's own methods and go to the walkthrough hint.
 */
#include "services/service_layer.h"

#include <map>

#include "services/walkthrough_hint.h"
#include "state/shell.h"

namespace bg {

namespace {

constexpr const char* kLogPrefix = "[AdMobExample] ";
constexpr const char* kLoaderLabel = "loader";
constexpr const char* kRefusedLoad = "Can't load right now- did you wait for the old interstitial to finish?";

// What the rating prompt is created with.
RatePromptSetup promptSetup() {
  // Launches is the one threshold here that is not zero. The counting itself is done by the
  // prompt, which RatePromptExample hands this to.
  RatePromptSetup s;
  s.storeId = "123456";
  s.title = "Rate This App";
  s.message = "If you like this app, please rate it!";
  s.rateButton = "Rate Now";
  s.laterButton = "Ask Me Later";
  s.neverButton = "Don't ask again";
  s.daysUntilPrompt = 0;
  s.launchesUntilPrompt = 3;
  s.eventsUntilPrompt = 0;
  return s;
}

const char* text(bool b) { return b ? "true" : "false"; }

}  // namespace

// The bindings are fetched through the root on each call; the layer keeps no reference of its own
// to them.
AdMob& ServiceLayer::admob() { return root_.platformServices().admob(); }
OneSignal& ServiceLayer::push() { return root_.platformServices().oneSignal(); }
RatePrompt& ServiceLayer::ratePrompt() { return root_.platformServices().ratePrompt(); }
AdColony& ServiceLayer::adcolony() { return root_.platformServices().adcolony(); }

void ServiceLayer::log(const std::string& line) {
  // Without a sink the line is dropped. Binding to a const reference keeps the sink valid for the
  // call even if the root returns it by value.
  if (const LogFn& sink = root_.log()) sink(kLogPrefix + line);
}

// --- AdMob

void ServiceLayer::AdMobExample() {
  // The starting value for toggleAdVisibility: the first toggle after set-up turns it to false and
  // so asks for the banner to be hidden.
  adIsVisible = true;
  // The local hides the method of the same name from its own initialiser on, so the call has to be
  // written with this->. The same holds for push further down.
  AdMob& admob = this->admob();
  if (!admob.supported()) {
    log("AdMob is not supported on this platform.");
    return;
  }
  log("AdMob supported on this platform.");
  log("initializing AdMob...");
  admob.init(bta);
  log("AdMob v" + admob.version() + " Initialized!");
  // guarded turns each member function into a callback that checks alive_ before it touches the
  // layer. A handler added later should go through it too.
  admob.onFailedToReceive(guarded(&ServiceLayer::onFailedReceiveAd));
  admob.onReceived(guarded(&ServiceLayer::onReceiveAd));
  admob.onScreenPresented(guarded(&ServiceLayer::onScreenPresented));
  admob.onScreenDismissed(guarded(&ServiceLayer::onScreenDismissed));
  admob.onLeftApplication(guarded(&ServiceLayer::onLeaveApplication));
}

// The line in `after` only says that the banner was asked for. Whether it loaded is learnt from
// onReceiveAd or onFailedReceiveAd.
void ServiceLayer::showBanner(const BannerRequest& request, const std::string& before, const std::string& after) {
  log(before);
  admob().showBanner(request);
  log(after);
}

void ServiceLayer::showSmartBanner() {
  if (!admob().supported()) return;
  showBanner({BannerSize::Smart, BannerHAlign::Left, BannerVAlign::Bottom}, "->display smart banner.",
             "Requested show smart banner.");
}

void ServiceLayer::showAdBottomCenter() {
  showBanner({BannerSize::Smart, BannerHAlign::Center, BannerVAlign::Bottom}, "->display ad bottom center...",
             "Requested show ad bottom center.");
}

void ServiceLayer::showAdTopLeft() {
  showBanner({BannerSize::Standard, BannerHAlign::Left, BannerVAlign::Top}, "->display ad top left...",
             "Requested show ad top left.");
}

void ServiceLayer::showAdTopRight() {
  showBanner({BannerSize::Standard, BannerHAlign::Right, BannerVAlign::Top}, "->display ad top right...",
             "Requested show ad top right.");
}

// adIsVisible keeps its value here: it records the wish, not whether a banner exists.
void ServiceLayer::destroyAd() {
  AdMob& admob = this->admob();
  if (!admob.supported()) return;
  log("Destroying ad.");
  admob.removeBanner();
  log("->ad destroyed");
}

void ServiceLayer::refreshAd() {
  log("Refreshing banner ad.");
  // With no banner asked for there is nothing to refresh; the request is simply dropped.
  admob().refreshBanner();
}

void ServiceLayer::toggleAdVisibility() {
  // Flipped before the call because the binding is given the new value. With adIsVisible true and
  // the call refused, it goes to false and the refusal below turns it back to true, so the next
  // toggle again asks to hide.
  adIsVisible = !adIsVisible;
  log("Toggle visibility.");
  if (!admob().setBannerVisible(adIsVisible)) {
    log("cant change visibility - do you have an ad loaded?");
    adIsVisible = !adIsVisible;
  }
}

void ServiceLayer::loadInterstitial(bool showWhenLoaded, const std::string& before, const std::string& after) {
  log(before);
  // A false result means the load was not accepted at all; it is logged and `after` is left out. A
  // load that starts and then fails is reported through onFailedReceiveAd instead.
  if (!admob().loadInterstitial(ita, showWhenLoaded)) {
    log(kRefusedLoad);
    return;
  }
  log(after);
}

void ServiceLayer::showInterstitialAd() {
  loadInterstitial(true, "Loading interstitial..", "Waiting for interstitial to auto-show.");
}

void ServiceLayer::preloadInterstitialAd() {
  // Returns without a log line, which keeps the repeated calls from the failure and dismissal
  // handlers quiet where AdMob is missing.
  if (!admob().supported()) return;
  loadInterstitial(false, "Preoading interstitial..", "Waiting for interstitial to preload.");
}

void ServiceLayer::showPendingInterstitial() {
  AdMob& admob = this->admob();
  if (!admob.supported()) return;
  // When nothing is ready this only logs; it starts no load, so preloadInterstitialAd must have
  // been called earlier.
  if (!admob.interstitialReady()) {
    log("The interstitial is not yet preloaded!");
    return;
  }
  log("Showing preloaded interstitial.");
  admob.showInterstitial();
}

// Two failures are logged and not followed up: an interstitial that fails away from the loader
// label, and a banner that fails outside play. The format is tested together with the place, so a
// failed interstitial during play does not bring up a banner.
void ServiceLayer::onFailedReceiveAd(const AdFailure& failure) {
  log("ERROR receiving ad, reason: '" + failure.reason + "'");
  // The splash retries its interstitial until one loads; during play a failed banner falls back to the
  // centred one, and that fallback is asked for again after each further failure.
  if (failure.format == AdFormat::Interstitial && root_.view().currentLabel() == kLoaderLabel) preloadInterstitialAd();
  else if (failure.format == AdFormat::Banner && root_.inGame()) showAdBottomCenter();
}

void ServiceLayer::onReceiveAd(const AdReceived& received) {
  // The first value tells whether the advert is an interstitial: a 320 by 50 banner gives
  // "Received ad:false:320x50". The leading std::string is needed because two character pointers
  // cannot be added.
  log(std::string("Received ad:") + text(received.format == AdFormat::Interstitial) + ":" +
      std::to_string(received.width) + "x" + std::to_string(received.height));
}

void ServiceLayer::onScreenPresented() { log("Screen Presented."); }

void ServiceLayer::onScreenDismissed() {
  log("Screen Dismissed.");
  // Only a game that is not ad-free loads the next interstitial, so the chain of preloads ends at
  // the first dismissal after the game becomes ad-free.
  if (!root_.isAdFree()) preloadInterstitialAd();
}

void ServiceLayer::onLeaveApplication() { log("Leave Application."); }

// --- push

void ServiceLayer::PushServiceExample() {
  OneSignal& push = this->push();
  if (!push.supported()) {
    log("Push notifications are not supported on this platform; they work only on Android or iOS.");
    return;
  }
  if (!push.notificationsAvailable()) {
    log("Notifications are not available!");
    return;
  }
  // setupOneSignal repeats neither check above, so a direct caller must have made them.
  setupOneSignal();
}

void ServiceLayer::setupOneSignal() {
  OneSignal& push = this->push();
  log("init OneSignal...");
  push.init(ONESIGNAL_APP_ID, GCM_PROJECT_NUMBER, true);
  log("did init OneSignal.");
  push.onAlertDismissed(guarded(&ServiceLayer::onAlertDismissed));
  push.onNotification(guarded(&ServiceLayer::onNotification));
  push.onTokenRegistered(guarded(&ServiceLayer::onTokenRegistered));
  push.onRegistrationFailed(guarded(&ServiceLayer::onRegFailed));
}

void ServiceLayer::setOneSignalTags() {
  log("Setting custom tags  for Tag1 and Tag2..");
  push().sendTags({{"Tag1", "first tag"}, {"Tag2", "Second tag"}});
  log("Set onesignal tags.");
}

void ServiceLayer::onAlertDismissed(const std::string& alert) { log("dismissed alert " + alert); }

void ServiceLayer::onNotification(const PushNotification& n) {
  // Gives kind=payload,badge,title, for example a payload "x" with badge 2 and title "Hi" ends in
  // "=x,2,Hi". Commas inside the texts are not escaped, so the line is for reading, not for
  // parsing.
  log(std::string(pushKindName(n.kind)) + "=" + n.payload + "," + std::to_string(n.badge) + "," + n.title);
}

void ServiceLayer::onTokenRegistered(const std::string& token) { log("token registered:" + token); }

void ServiceLayer::onRegFailed(const PushRegistrationError& error) {
  log("reg failed: " + error.id + "=" + error.message);
}

// --- rating prompt

void ServiceLayer::RatePromptExample() {
  RatePrompt& prompt = ratePrompt();
  if (!prompt.supported()) {
    log("The rating prompt is not supported on this platform; it works only on Android or iOS.");
    return;
  }
  // The prompt is created with its texts and thresholds before any handler is attached to it.
  prompt.create(promptSetup());
  prompt.onAppLaunched(guarded(&ServiceLayer::onInvoke));
  prompt.onDidRate(guarded(&ServiceLayer::onDidRate));
  prompt.onDeclinedToRate(guarded(&ServiceLayer::onDeclinedToRate));
  prompt.onWillNeverRate(guarded(&ServiceLayer::onWillNeverRate));
  prompt.onNotDisplayed(guarded(&ServiceLayer::onRateNotDisplayed));
  prompt.onDisplayed(guarded(&ServiceLayer::onRateDisplayed));
  log("Rating prompt v" + prompt.version());
}

// Answers the prompt's launch event by calling back into the same prompt.
void ServiceLayer::onInvoke() { ratePrompt().appLaunched(); }

void ServiceLayer::onDidRate() { log("User did rate!"); }

void ServiceLayer::onDeclinedToRate() { log("user declined to rate."); }

void ServiceLayer::onWillNeverRate() { log("user will never rate!"); }

void ServiceLayer::onRateNotDisplayed() { log("Prompt could not be shown (internet connection?)"); }

void ServiceLayer::onRateDisplayed() { log("Prompt is showing"); }

void ServiceLayer::rateBtnFun(const PointerEvent&) {
  root_.playSound("Button");
  showRatingsPageNow();
}

void ServiceLayer::showRatingsPageNow() {
  log("Showing ratings page now...");
  ratePrompt().openRatingPage();
}

void ServiceLayer::showRatingDialog() {
  log("Showing dialog...");
  // This title and message are separate from those in promptSetup; changing the wording there does
  // not change it here.
  ratePrompt().showNow("Rate This App", "Please rate my app if you like it!");
}

void ServiceLayer::incrementEventCounter() {
  ratePrompt().countEvent();
  log("incremented event count.");
}

void ServiceLayer::showInfo() {
  RatePrompt& prompt = ratePrompt();
  // Gives a line such as "did rate this=false,Conditions met=true".
  log(std::string("did rate this=") + text(prompt.ratedThisVersion()) +
      ",Conditions met=" + text(prompt.conditionsMet()));
}

void ServiceLayer::enableInlineStoreView() {
  log("Will use inline store view.");
  ratePrompt().setInlineStoreView(true);
}

void ServiceLayer::disableInlineStoreView() {
  log("will not use inline store view.");
  ratePrompt().setInlineStoreView(false);
}

// --- video adverts

void ServiceLayer::AdColonyExample() {
  AdColony& video = adcolony();
  if (!video.supported()) return;
  // guarded binds only this class's methods, and the target here is the hint, so the same alive_
  // check is written out by hand.
  std::weak_ptr<bool> alive = alive_;
  video.onAdEvent([this, alive](const VideoAdEvent& e) {
    if (alive.lock()) hint_.handleInterstitialEvent(e);
  });
  // The settings are copied at this moment; a later change to the android_ fields leaves the cur_
  // fields and the configured service as they are. The handler is already subscribed, so events
  // that follow configure find it in place.
  cur_app_id = android_app_id;
  cur_video_zone = android_video_zone;
  cur_video_zone_sec = android_video_zone_sec;
  video.configure("", cur_app_id, {cur_video_zone, cur_video_zone_sec});
}

void ServiceLayer::registerFields(FieldRegistry& root) {
  // Each field is bound under its member's exact spelling as a string, so renaming a member does
  // not rename what the driver sees.
  root.bind("bta", bta);
  root.bind("ita", ita);
  root.bind("android_app_id", android_app_id);
  root.bind("android_video_zone", android_video_zone);
  root.bind("android_video_zone_sec", android_video_zone_sec);
  root.bind("ONESIGNAL_APP_ID", ONESIGNAL_APP_ID);
  root.bind("GCM_PROJECT_NUMBER", GCM_PROJECT_NUMBER);
  root.bind("adIsVisible", adIsVisible);
  root.bind("cur_app_id", cur_app_id);
  root.bind("cur_video_zone", cur_video_zone);
  root.bind("cur_video_zone_sec", cur_video_zone_sec);
}

}  // namespace bg
