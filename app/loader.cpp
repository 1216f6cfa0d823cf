#include "app/loader.h"

#include "app/ads.h"

namespace bg {

namespace {

constexpr double kWaitMs = 5000;          // the splash rests this long before its animation
constexpr int kInterstitialState = 256;   // the preloaded interstitial is shown here
constexpr int kLastState = 274;           // the animation's end brings the menu

class Loader final : public Clip {
 public:
  Loader(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
    addFrameScript(1, [this] { first(); });
    addFrameScript(kInterstitialState, [this] {
      if (Ads* a = rootAds(*this); a && !a->adFree) a->showPendingInterstitial();
    });
    addFrameScript(kLastState, [this] {
      stop();
      if (Ads* a = rootAds(*this)) a->gotoScreen("playpage");
    });
  }

 private:
  void first() {
    stop();
    Ads* root = rootAds(*this);
    if (!root) return;  // shown outside the game (an art preview): nothing to ask for
    Ads& a = *root;
    AdColony& video = a.host().services().adcolony();
    if (video.supported()) video.requestVideo(a.cur_video_zone);
    if (!a.adFree) a.preloadInterstitialAd();
    a.host().scheduler().after(kWaitMs, [this] { gotoAndPlay(2); }, ref());
  }
};

}  // namespace

void registerLoader(CodeClasses& code) {
  code.add("Symbol3copy5_1", [](const ClipClass& cls, Stage& stage) { return std::make_unique<Loader>(cls, stage); });
}

}  // namespace bg
