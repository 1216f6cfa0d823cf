/*
 * Runs a banner and an interstitial as two separate state machines on the clock. A banner goes
 * from None to Loading to Loaded, an interstitial from None through Loading and Ready to Showing,
 * and a failed load returns either to None. A load that cannot succeed still starts and ends in a
 * failure event, so init() must come before a load finishes for a banner and before it starts for
 * an interstitial. A scripted failure is held until a load finishes and uses it up.
 */
#include "platform/services/simulated_admob.h"

namespace bg {

namespace {

constexpr const char* kVersion = "1.0 (simulated)";

// An ad-unit identifier is a publisher part and a unit part joined by a slash.
bool validUnit(const std::string& unit) {
  // Both parts must be non-empty and there may be just one slash. For "ab/cd" slash is 2 and 3 < 5
  // holds; "ab/" fails as 3 < 3, "/cd" as slash is 0, and "a/b/c" on its second slash.
  size_t slash = unit.find('/');
  return slash != std::string::npos && slash > 0 && slash + 1 < unit.size() &&
         unit.find('/', slash + 1) == std::string::npos;
}

}  // namespace

SimulatedAdMob::SimulatedAdMob(Scheduler& scheduler, ServiceScreen* screen, const SimulationSettings& settings)
    : later_(scheduler), screen_(screen), settings_(settings) {}

SimulatedAdMob::~SimulatedAdMob() {
  hideBanner();
  if (onScreen_ && screen_) screen_->hideFullscreen(FullscreenKind::Interstitial);
}

void SimulatedAdMob::init(const std::string& adUnitId) {
  initialised_ = true;
  // Read when a banner load finishes, so a change made during loading still counts.
  bannerUnit_ = adUnitId;
}

std::string SimulatedAdMob::version() const { return kVersion; }

std::optional<std::string> SimulatedAdMob::loadProblem(const std::string& unit) const {
  if (!initialised_) return "the advert service is not initialised";
  if (!validUnit(unit)) return "invalid ad unit id '" + unit + "'";
  return std::nullopt;
}

// --- banner

void SimulatedAdMob::showBanner(const BannerRequest& request) {
  later_.cancel(bannerTask_);
  hideBanner();
  request_ = request;
  bannerVisible_ = true;  // every banner asked for starts visible
  banner_ = BannerState::Loading;
  bannerTask_ = later_.after(settings_.bannerLoadMs, [this] { finishBannerLoad(); });
}

void SimulatedAdMob::finishBannerLoad() {
  bannerTask_ = {};
  // A scripted failure wins over the real checks and is cleared below, so it spoils one load only.
  std::optional<std::string> reason = bannerFailure_ ? bannerFailure_ : loadProblem(bannerUnit_);
  bannerFailure_.reset();
  if (reason) {
    // Set before the event, so a handler that asks for a new banner is not overwritten. A failed
    // refresh also takes down the advert that had stayed up.
    banner_ = BannerState::None;
    hideBanner();
    AdFailure f{*reason, AdFormat::Banner};
    if (auto fn = failedToReceive_) fn(f);
    return;
  }
  banner_ = BannerState::Loaded;
  drawBanner();
  int width = request_.size == BannerSize::Smart ? int(settings_.viewWidth) : kStandardBannerWidth;
  AdReceived r{AdFormat::Banner, width, kBannerHeight};
  if (auto fn = received_) fn(r);
}

void SimulatedAdMob::removeBanner() {
  later_.cancel(bannerTask_);
  banner_ = BannerState::None;
  hideBanner();
}

bool SimulatedAdMob::refreshBanner() {
  if (banner_ == BannerState::None) return false;
  // The advert shown stays up while the next one loads.
  later_.cancel(bannerTask_);
  banner_ = BannerState::Loading;
  bannerTask_ = later_.after(settings_.bannerLoadMs, [this] { finishBannerLoad(); });
  return true;
}

bool SimulatedAdMob::setBannerVisible(bool visible) {
  if (banner_ == BannerState::None) return false;
  // Remembered even while loading: a banner hidden then still becomes Loaded and sends its event,
  // but is not drawn until made visible.
  bannerVisible_ = visible;
  if (!visible) hideBanner();
  else if (banner_ == BannerState::Loaded) drawBanner();
  return true;
}

void SimulatedAdMob::drawBanner() {
  // Leaving here keeps bannerDrawn_ false, so hideBanner() does not touch the screen and
  // tapAdvert() does not count this banner.
  if (!bannerVisible_ || !screen_) return;
  screen_->showBanner(request_, {later_.guard([this] { removeBanner(); }), later_.guard([this] { tapAdvert(); })});
  bannerDrawn_ = true;
}

void SimulatedAdMob::hideBanner() {
  if (bannerDrawn_ && screen_) screen_->hideBanner();
  bannerDrawn_ = false;
}

void SimulatedAdMob::failBanner(const std::string& reason) {
  bannerFailure_ = reason;
  if (banner_ == BannerState::None) return;  // kept for the next banner asked for
  later_.cancel(bannerTask_);
  // Even a Loaded banner goes back to Loading here, so the failure takes the same path as a failed
  // load, on the clock's next pass.
  banner_ = BannerState::Loading;
  bannerTask_ = later_.after(0, [this] { finishBannerLoad(); });
}

// --- interstitial

bool SimulatedAdMob::loadInterstitial(const std::string& adUnitId, bool showWhenLoaded) {
  if (interstitial_ == InterstitialState::Loading || interstitial_ == InterstitialState::Showing) return false;
  // A loaded interstitial not yet shown is replaced by the new one.
  interstitial_ = InterstitialState::Loading;
  autoShow_ = showWhenLoaded;
  // The unit is checked now but reported when the delay ends; a scripted failure set by then takes
  // precedence.
  std::optional<std::string> problem = loadProblem(adUnitId);
  interstitialTask_ = later_.after(settings_.interstitialLoadMs, [this, problem] {
    if (problem && !interstitialFailure_) interstitialFailure_ = problem;
    finishInterstitialLoad();
  });
  return true;
}

void SimulatedAdMob::finishInterstitialLoad() {
  interstitialTask_ = {};
  if (interstitialFailure_) {
    AdFailure f{*interstitialFailure_, AdFormat::Interstitial};
    interstitialFailure_.reset();
    interstitial_ = InterstitialState::None;  // before the event, so that its handler may load again
    if (auto fn = failedToReceive_) fn(f);
    return;
  }
  interstitial_ = InterstitialState::Ready;
  AdReceived r{AdFormat::Interstitial, int(settings_.viewWidth), int(settings_.viewHeight)};
  if (auto fn = received_) fn(r);
  // A received handler may have asked for another load; then this one is not shown.
  if (autoShow_ && interstitial_ == InterstitialState::Ready) {
    interstitial_ = InterstitialState::Showing;
    // Called directly because this already runs from the clock; the received event has gone out
    // before the presented one.
    present();
  }
}

bool SimulatedAdMob::showInterstitial() {
  if (interstitial_ != InterstitialState::Ready) return false;
  // Set at once, so a second show or a new load is refused before present() runs. onScreen_ stays
  // false until then, so closing in that gap returns false.
  interstitial_ = InterstitialState::Showing;
  later_.after(0, [this] { present(); });
  return true;
}

void SimulatedAdMob::present() {
  onScreen_ = true;
  settings_.cover(true);
  if (screen_)
    screen_->showFullscreen(FullscreenKind::Interstitial,
                            {later_.guard([this] { closeInterstitial(); }), later_.guard([this] { tapAdvert(); })});
  if (auto fn = screenPresented_) fn();
}

bool SimulatedAdMob::closeInterstitial() {
  if (!onScreen_) return false;
  onScreen_ = false;
  // Back to None before the dismissed event is emitted, so its handler can load the next
  // interstitial.
  interstitial_ = InterstitialState::None;
  if (screen_) screen_->hideFullscreen(FullscreenKind::Interstitial);
  settings_.cover(false);
  emit([this] {
    if (auto fn = screenDismissed_) fn();
  });
  return true;
}

void SimulatedAdMob::failInterstitial(const std::string& reason) {
  interstitialFailure_ = reason;
  if (interstitial_ != InterstitialState::Loading) return;  // kept for the next load
  later_.cancel(interstitialTask_);
  interstitialTask_ = later_.after(0, [this] { finishInterstitialLoad(); });
}

bool SimulatedAdMob::tapAdvert() {
  // bannerDrawn_ stays true during a refresh, so the advert still up can be tapped.
  if (!onScreen_ && !bannerDrawn_) return false;
  emit([this] {
    if (auto fn = leftApplication_) fn();
  });
  return true;
}

}  // namespace bg
