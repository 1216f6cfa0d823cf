#pragma once
// The banner and interstitial advert binding: the calls the app makes, the refusals it must expect and the
// five events the service sends back. Events never arrive inside a call; they come later, from the clock.
#include <functional>
#include <string>

namespace bg {

/// A smart banner spans the view's width; a standard banner has a fixed size.
enum class BannerSize { Smart, Standard };
/// Horizontal place of a banner.
enum class BannerHAlign { Left, Center, Right };
/// Vertical place of a banner.
enum class BannerVAlign { Top, Bottom };

/// The size and place a banner is asked for in.
struct BannerRequest {
  BannerSize size = BannerSize::Smart;
  BannerHAlign h = BannerHAlign::Left;
  BannerVAlign v = BannerVAlign::Bottom;
  bool operator==(const BannerRequest&) const = default;
};

/// Which kind of advert an event is about.
enum class AdFormat { Banner, Interstitial };

/// An advert could not be loaded.
struct AdFailure {
  std::string reason;
  AdFormat format = AdFormat::Banner;
};

/// An advert was loaded; its size is in design pixels.
struct AdReceived {
  AdFormat format = AdFormat::Banner;
  int width = 0, height = 0;
};

/// The advert service. An implementation whose `supported` is false does nothing at all.
class AdMob {
 public:
  virtual ~AdMob() = default;

  /// Whether the service exists on this platform.
  virtual bool supported() const = 0;
  /// Starts the service; banners are loaded for `adUnitId`.
  virtual void init(const std::string& adUnitId) = 0;
  /// The binding's version text.
  virtual std::string version() const = 0;

  /// Asks for a banner, replacing any banner shown or loading; a failure comes as a failed-to-receive event.
  virtual void showBanner(const BannerRequest& request) = 0;
  /// Takes the banner away and stops its load.
  virtual void removeBanner() = 0;
  /// Asks for a fresh advert in the current banner; false when no banner was asked for.
  virtual bool refreshBanner() = 0;
  /// Shows or hides the banner without removing it; false, and nothing changes, when there is no banner.
  virtual bool setBannerVisible(bool visible) = 0;

  /// Starts loading an interstitial for `adUnitId`, put on screen as soon as it has loaded when
  /// `showWhenLoaded`; false (refused) while another one is loading or on screen.
  virtual bool loadInterstitial(const std::string& adUnitId, bool showWhenLoaded) = 0;
  /// Whether a loaded interstitial waits to be shown.
  virtual bool interstitialReady() const = 0;
  /// Puts the loaded interstitial on screen; false when none is ready.
  virtual bool showInterstitial() = 0;

  /// An advert failed to load (its reason and whether it was the banner or an interstitial).
  void onFailedToReceive(std::function<void(const AdFailure&)> fn) { failedToReceive_ = std::move(fn); }
  /// An advert was loaded.
  void onReceived(std::function<void(const AdReceived&)> fn) { received_ = std::move(fn); }
  /// A full-screen advert came on screen.
  void onScreenPresented(std::function<void()> fn) { screenPresented_ = std::move(fn); }
  /// A full-screen advert was closed.
  void onScreenDismissed(std::function<void()> fn) { screenDismissed_ = std::move(fn); }
  /// The player followed an advert out of the app.
  void onLeftApplication(std::function<void()> fn) { leftApplication_ = std::move(fn); }

 protected:
  std::function<void(const AdFailure&)> failedToReceive_;
  std::function<void(const AdReceived&)> received_;
  std::function<void()> screenPresented_, screenDismissed_, leftApplication_;
};

}  // namespace bg
