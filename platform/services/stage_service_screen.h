#pragma once
// Draws the simulated adverts as clips on the stage's overlay layer, above the game and outside its input
// switch: a banner strip at the top or bottom, and full-screen adverts that cover the view. Each advert has
// a close button (`close_btn`); a click on it closes the advert, a click anywhere else is a tap on it.
#include <string>

#include "platform/clip/stage.h"
#include "platform/services/service_screen.h"

namespace bg {

/// Clip classes (assets/clips/services.json) and instance names of the simulated adverts.
inline constexpr const char* kSmartBannerClass = "ServiceSmartBanner";
inline constexpr const char* kStandardBannerClass = "ServiceBanner";
inline constexpr const char* kInterstitialClass = "ServiceInterstitial";
inline constexpr const char* kVideoClass = "ServiceVideo";
inline constexpr const char* kBannerName = "service_banner";
inline constexpr const char* kInterstitialName = "service_interstitial";
inline constexpr const char* kVideoName = "service_video";
inline constexpr const char* kCloseButtonName = "close_btn";

/// The simulated adverts as clips on the overlay layer.
class StageServiceScreen final : public ServiceScreen {
 public:
  /// Draws on `stage`, whose root view must be built before anything is shown.
  explicit StageServiceScreen(Stage& stage) : stage_(stage) {}
  /// Takes its adverts off the overlay.
  ~StageServiceScreen() override;

  void showBanner(const BannerRequest& request, AdTouches touches) override;
  void hideBanner() override { take(banner_); }
  void showFullscreen(FullscreenKind kind, AdTouches touches) override;
  void hideFullscreen(FullscreenKind kind) override { take(fullscreen(kind)); }

 private:
  Clip* put(const std::string& className, const std::string& name, AdTouches touches);
  void take(ClipRef& ref);
  ClipRef& fullscreen(FullscreenKind kind) { return kind == FullscreenKind::Video ? video_ : interstitial_; }

  Stage& stage_;
  ClipRef banner_, interstitial_, video_;
};

}  // namespace bg
