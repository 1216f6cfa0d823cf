#pragma once
// The advert binding simulated on the desktop: banners and interstitials load after a short delay and are
// drawn by the game itself, with the events in the order the real service sends them. Refuses what the
// real one refuses: an interstitial load while one loads or is on screen, a visibility change with no banner.
#include <optional>
#include <string>

#include "platform/services/admob.h"
#include "platform/services/deferred.h"
#include "platform/services/service_screen.h"
#include "platform/services/simulation.h"

namespace bg {

/// Banners and interstitials that load on the clock and are drawn by the game.
class SimulatedAdMob final : public AdMob {
 public:
  /// Where a banner stands.
  enum class BannerState { None, Loading, Loaded };
  /// Where the interstitial stands.
  enum class InterstitialState { None, Loading, Ready, Showing };

  /// Draws on `screen`, which must outlive this binding (nothing is drawn when it is null).
  SimulatedAdMob(Scheduler& scheduler, ServiceScreen* screen, const SimulationSettings& settings);
  ~SimulatedAdMob() override;

  bool supported() const override { return true; }
  void init(const std::string& adUnitId) override;
  std::string version() const override;
  void showBanner(const BannerRequest& request) override;
  void removeBanner() override;
  bool refreshBanner() override;
  bool setBannerVisible(bool visible) override;
  bool loadInterstitial(const std::string& adUnitId, bool showWhenLoaded) override;
  bool interstitialReady() const override { return interstitial_ == InterstitialState::Ready; }
  bool showInterstitial() override;

  // --- the service's own side: the player's touches and the script driver's commands
  /// Makes a banner load fail with `reason`: the one loading now, else the shown banner's next refresh
  /// (at once), else the next one asked for.
  void failBanner(const std::string& reason);
  /// Makes the interstitial loading now fail with `reason`, else the next one asked for.
  void failInterstitial(const std::string& reason);
  /// The player closes the interstitial on screen; false when none is.
  bool closeInterstitial();
  /// The player taps the advert shown (the interstitial, else the banner) and leaves the app; false when
  /// no advert is shown.
  bool tapAdvert();

  /// The banner's state.
  BannerState bannerState() const { return banner_; }
  /// The banner's wished visibility.
  bool bannerVisible() const { return bannerVisible_; }
  /// The size and place of the last banner asked for.
  const BannerRequest& bannerRequest() const { return request_; }
  /// The interstitial's state.
  InterstitialState interstitialState() const { return interstitial_; }

 private:
  void finishBannerLoad();
  void finishInterstitialLoad();
  void present();
  void drawBanner();
  void hideBanner();
  std::optional<std::string> loadProblem(const std::string& unit) const;
  void emit(std::function<void()> fn) { later_.after(0, std::move(fn)); }

  Deferred later_;
  ServiceScreen* screen_;
  SimulationSettings settings_;
  bool initialised_ = false;
  std::string bannerUnit_;

  BannerState banner_ = BannerState::None;
  BannerRequest request_;
  bool bannerVisible_ = true;
  bool bannerDrawn_ = false;
  TaskHandle bannerTask_;
  std::optional<std::string> bannerFailure_;  // the reason the next banner load fails with

  InterstitialState interstitial_ = InterstitialState::None;
  bool autoShow_ = false;
  bool onScreen_ = false;  // drawn and presented (Showing begins when asked, drawing on the next pass)
  TaskHandle interstitialTask_;
  std::optional<std::string> interstitialFailure_;
};

}  // namespace bg
