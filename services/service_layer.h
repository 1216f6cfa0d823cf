#pragma once
// The service layer over the advert, push and rating bindings: a part of the root controller. It sets the services up
// at start-up, asks for banners and interstitials when the game's flows say so, and writes every step to the debug log.
// A refused call is logged and the game goes on; an unsupported service only logs its line.
// Operations no flow of the game calls (showAdTopLeft, refreshAd, showInfo, ...) stay: the bindings offer them.
#include <functional>
#include <memory>
#include <string>

#include "platform/clip/clip.h"
#include "platform/driver/field_registry.h"
#include "platform/services/admob.h"
#include "platform/services/onesignal.h"
#include "platform/services/services.h"
#include "services/service_settings.h"

namespace bg {

class Shell;
class WalkthroughHint;

class ServiceLayer {
 public:
  /// The layer hands the video adverts' events to the walkthrough hint `hint`.
  ServiceLayer(Shell& root, WalkthroughHint& hint) : root_(root), hint_(hint) {}

  // --- settings, from the build
  std::string bta{kBannerUnitId};                     // banner unit; also the unit AdMob is initialised with
  std::string ita{kInterstitialUnitId};               // interstitial unit
  std::string android_app_id{kVideoAppId};            // video advert application
  std::string android_video_zone{kVideoZoneId};       // video zone
  std::string android_video_zone_sec{kVideoZoneId};   // second video zone, the same zone in this build
  std::string ONESIGNAL_APP_ID{kPushAppId};           // push application
  std::string GCM_PROJECT_NUMBER{kPushSenderNumber};  // push sender number

  // --- run-time fields
  bool adIsVisible = false;  // the banner's wished visibility, true once AdMob is set up
  std::string cur_app_id, cur_video_zone, cur_video_zone_sec;  // the video settings taken at set-up

  /// Writes "[AdMobExample] " + `text` to the debug log.
  void log(const std::string& text);

  // --- AdMob
  /// Sets AdMob up with `bta` and subscribes its five events.
  void AdMobExample();
  /// A smart banner at the bottom left.
  void showSmartBanner();
  /// A smart banner at the bottom centre: the fallback after a failed banner.
  void showAdBottomCenter();
  /// A standard banner at the top left.
  void showAdTopLeft();
  /// A standard banner at the top right.
  void showAdTopRight();
  /// Removes the banner.
  void destroyAd();
  /// Asks for a new advert in the banner.
  void refreshAd();
  /// Flips the banner's visibility; a refusal flips `adIsVisible` back.
  void toggleAdVisibility();
  /// Loads an interstitial that shows itself once loaded.
  void showInterstitialAd();
  /// Loads an interstitial to be shown later by `showPendingInterstitial`.
  void preloadInterstitialAd();
  /// Shows the preloaded interstitial, if one is ready.
  void showPendingInterstitial();
  /// An advert failed to load: retried on the loader screen (interstitial) or during play (banner).
  void onFailedReceiveAd(const AdFailure& failure);
  /// An advert was loaded.
  void onReceiveAd(const AdReceived& received);
  /// A full-screen advert came on screen.
  void onScreenPresented();
  /// A full-screen advert was closed: the next interstitial is preloaded at once.
  void onScreenDismissed();
  /// The player left the app through an advert.
  void onLeaveApplication();

  // --- push
  /// Sets push up where it is supported and notifications are available.
  void PushServiceExample();
  /// Initialises push with the app's identifiers and subscribes its events.
  void setupOneSignal();
  /// Sends the two custom tags.
  void setOneSignalTags();
  /// The player dismissed a notification's alert.
  void onAlertDismissed(const std::string& alert);
  /// A notification arrived in front or was opened.
  void onNotification(const PushNotification& notification);
  /// The device's push token was registered.
  void onTokenRegistered(const std::string& token);
  /// Registering for push failed.
  void onRegFailed(const PushRegistrationError& error);

  // --- rating prompt
  /// Creates the rating prompt where it is supported and subscribes its events.
  void RatePromptExample();
  /// The app was launched: passed on to the prompt.
  void onInvoke();
  /// The player chose to rate.
  void onDidRate();
  /// The player chose to be asked later.
  void onDeclinedToRate();
  /// The player chose never to be asked.
  void onWillNeverRate();
  /// The prompt could not be shown.
  void onRateNotDisplayed();
  /// The prompt is on screen.
  void onRateDisplayed();
  /// The press handler of every rate button.
  void rateBtnFun(const PointerEvent& e);
  /// Opens the store's rating page at once, without the prompt.
  void showRatingsPageNow();
  /// Shows the rating prompt now, whatever its conditions.
  void showRatingDialog();
  /// Counts one significant event for the prompt.
  void incrementEventCounter();
  /// Logs whether this version was rated and whether the prompt's conditions are met.
  void showInfo();
  /// The store page opens inside the app.
  void enableInlineStoreView();
  /// The store page opens in the store app.
  void disableInlineStoreView();

  // --- video adverts
  /// Configures the video advert service with the app's identifier and zones.
  void AdColonyExample();

  /// Registers the layer's fields with the script driver.
  void registerFields(FieldRegistry& root);

  /// The platform's bindings.
  AdMob& admob();
  OneSignal& push();
  RatePrompt& ratePrompt();
  AdColony& adcolony();

 private:
  void showBanner(const BannerRequest& request, const std::string& before, const std::string& after);
  void loadInterstitial(bool showWhenLoaded, const std::string& before, const std::string& after);
  /// `fn` wrapped so that an event arriving after this layer is gone does nothing.
  template <class... Args>
  std::function<void(Args...)> guarded(void (ServiceLayer::*fn)(Args...)) {
    std::weak_ptr<bool> alive = alive_;
    return [this, alive, fn](Args... args) {
      if (alive.lock()) (this->*fn)(args...);
    };
  }

  Shell& root_;
  WalkthroughHint& hint_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace bg
