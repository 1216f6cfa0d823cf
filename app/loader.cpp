#include "app/loader.h"

#include "app/ads.h"
#include "platform/time/scheduler.h"
#include "services/service_layer.h"

namespace bg {

namespace {

constexpr double kWaitMs = 5000;         // the splash rests this long before its animation
constexpr int kInterstitialState = 256;  // the preloaded interstitial is shown here
constexpr int kLastState = 274;          // the animation's end brings the menu

class Loader final : public Clip {
 public:
  Loader(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
    addFrameScript(1, [this] { first(); });
    addFrameScript(kInterstitialState, [this] {
      if (Ads* root = rootAds(*this); root && !root->isAdFree()) root->serviceLayer().showPendingInterstitial();
    });
    addFrameScript(kLastState, [this] {
      stop();
      if (Ads* root = rootAds(*this)) root->gotoScreen("playpage");
    });
  }

 private:
  void first() {
    stop();
    Ads* root = rootAds(*this);
    if (!root) return;  // shown outside the game (an art preview): nothing to ask for
    ServiceLayer& services = root->serviceLayer();
    AdColony& video = services.adcolony();
    if (video.supported()) video.requestVideo(services.cur_video_zone);
    if (!root->isAdFree()) services.preloadInterstitialAd();
    root->scheduler().after(
        kWaitMs, [this] { gotoAndPlay(2); }, ref());
  }
};

}  // namespace

void registerLoader(CodeClasses& code) {
  code.add("Symbol3copy5_1", [](const ClipClass& cls, Stage& stage) { return std::make_unique<Loader>(cls, stage); });
}

}  // namespace bg
