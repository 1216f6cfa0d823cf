#include "app/pacing_clips.h"

#include "app/ads.h"
#include "app/menus_detail.h"
#include "services/ad_pacing.h"
#include "services/service_layer.h"
#include "services/walkthrough_hint.h"

namespace bg {

namespace {

// The short countdown: all pointer input off from its state 2, the video advert at its end.
class ShortCountdown final : public Clip {
 public:
  static constexpr int kInputOffState = 2, kLastState = 100;

  ShortCountdown(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
    addFrameScript(1, [this] {
      stop();
      gotoAndPlay(kInputOffState);
    });
    addFrameScript(kInputOffState, [this] {
      if (Ads* root = rootAds(*this)) root->DisabledFunc();
    });
    addFrameScript(kLastState, [this] {
      stop();
      Ads* root = rootAds(*this);
      if (!root) return;
      root->EnabledFunc();
      root->hint().AdColonyFun();
      root->pacing().endCountdown();  // discards this clip: the last thing it does
    });
  }
};

// The long countdown: input stays on; an interstitial at its end, and the pacing timer started afresh.
class LongCountdown final : public Clip {
 public:
  static constexpr int kLastState = 122;

  LongCountdown(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
    addFrameScript(kLastState, [this] {
      Ads* root = rootAds(*this);
      if (!root) return;
      if (!root->pacing().gameExitPause) root->serviceLayer().showInterstitialAd();
      root->pacing().restartTimer();
      root->pacing().endCountdown();  // discards this clip: the last thing it does
    });
  }
};

// The notice's check clip: each time it shows state 1 it checks the network. Its button plays the rest of
// its states (a turning wheel) as a retry, which ends back at state 1.
class NetworkCheck final : public Clip {
 public:
  NetworkCheck(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
    addFrameScript(1, [this] {
      stop();
      menus::wire(child("retry_btn"), PointerKind::Click, "retryFun", [this](const PointerEvent&) {
        if (currentFrame() != 1) return;  // a check is under way
        if (Ads* root = rootAds(*this)) root->playSound("Button");
        if (totalFrames() > 1) {
          gotoAndPlay(2);
        } else if (Ads* root = rootAds(*this)) {
          root->pacing().isConnectionOn();
        }
      });
      if (Ads* root = rootAds(*this)) root->pacing().isConnectionOn();
    });
    // A one-state clip has no wheel to turn: its button checks again at once.
    if (totalFrames() > 1) addFrameScript(totalFrames(), [this] { gotoAndStop(1); });
  }
};

}  // namespace

void registerPacingClips(CodeClasses& code) {
  code.add("Symbol1copy4_8", [](const ClipClass& cls, Stage& stage) -> std::unique_ptr<Clip> {
    return std::make_unique<ShortCountdown>(cls, stage);
  });
  code.add("Symbol69copy4_7", [](const ClipClass& cls, Stage& stage) -> std::unique_ptr<Clip> {
    return std::make_unique<LongCountdown>(cls, stage);
  });
  code.add("Symbol6copy6_2", [](const ClipClass& cls, Stage& stage) -> std::unique_ptr<Clip> {
    return std::make_unique<NetworkCheck>(cls, stage);
  });
}

}  // namespace bg
