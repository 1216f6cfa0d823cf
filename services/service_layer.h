#pragma once
// The service layer over the advert, push and rating bindings: a part of `Ads`.
#include <string>

#include "platform/clip/clip.h"
#include "platform/driver/field_registry.h"

namespace bg {

class Ads;

class ServiceLayer {
 public:
  /// Writes "[AdMobExample] " + `text` to the debug log.
  void log(const std::string& text);

  void AdMobExample();
  void showSmartBanner();
  void showAdBottomCenter();
  void destroyAd();
  void showInterstitialAd();
  void preloadInterstitialAd();
  void showPendingInterstitial();
  void PushServiceExample();
  void RatePromptExample();
  void AdColonyExample();
  /// The press handler of every rate button.
  void rateBtnFun(const PointerEvent& e);
  void showRatingsPageNow();
  /// Registers the layer's fields with the script driver.
  void registerServiceFields(FieldRegistry& root);

 private:
  Ads& ads();
};

}  // namespace bg
