// The ways out to the maker's other pages: the two more-games buttons (the developer page on the store),
// the more-games panel (four games' store pages, a rate button and two answer buttons with a press
// effect) and the privacy-policy link.
#include <map>

#include "app/ads.h"
#include "app/menus_detail.h"
#include "platform/clip/stage.h"
#include "platform/system/links.h"
#include "services/outside_links.h"
#include "services/service_layer.h"

namespace bg {

namespace {

constexpr const char* kClickSound = "Button";
constexpr double kPressShrink = 0.3;  // a pressed button jumps this much below its normal scale
constexpr double kPressGrowMs = 200;  // and grows back over this long, overshooting a little

// Opens `url` outside the app, when the clip is shown under the game's root.
void openOutside(Ads* root, const std::string& url) {
  if (root && !url.empty()) root->links().open(url);
}

// A more-games button: on press it opens the developer page; the clicking one plays the click first.
class MoreGamesButton final : public Clip {
 public:
  MoreGamesButton(const ClipClass& cls, Stage& stage, bool clicks) : Clip(cls, stage), clicks_(clicks) {
    addFrameScript(1, [this] {
      stop();
      menus::wire(this, PointerKind::Press, "moreGamesFun", [this](const PointerEvent&) {
        Ads* root = rootAds(*this);
        if (root && clicks_) root->playSound(kClickSound);
        openOutside(root, developerPageUrl());
      });
    });
  }

 private:
  bool clicks_;
};

// The more-games panel: entries b1..b4 open their game's store page, rateBtn the rating page; each
// button and yes/no shrink and spring back when pressed.
class MoreGamesPanel final : public Clip {
 public:
  MoreGamesPanel(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
    addFrameScript(1, [this] { setUp(); });
  }

 private:
  void setUp() {
    stop();
    normalScale_.clear();
    if (Clip* rate = child("rateBtn")) {
      rate->on(PointerKind::Press, "rateBtnFun", [this](const PointerEvent& e) {
        if (Ads* root = rootAds(*this)) root->serviceLayer().rateBtnFun(e);
      });
    }
    for (int k = 1; k <= kMoreGamesCount; ++k) {
      Clip* entry = child("b" + std::to_string(k));
      if (!entry) continue;
      remember(*entry);
      entry->setMouseChildren(false);  // the entry acts as one button
      menus::wire(entry, PointerKind::Press, "entryFun", [this, k](const PointerEvent& e) {
        pressEffect(e);
        openOutside(rootAds(*this), moreGameUrl(k));
      });
    }
    for (const char* name : {"yes", "rateBtn", "no"}) {
      Clip* button = child(name);
      if (!button) continue;
      remember(*button);
      menus::wire(button, PointerKind::Press, "pressEffect", [this](const PointerEvent& e) { pressEffect(e); });
    }
  }

  void remember(Clip& button) {
    normalScale_[&button] = {button.scaleX(), button.scaleY()};
    button.setGlow(std::nullopt);
  }

  // The button the handler was attached to, which is the one that jumps.
  void pressEffect(const PointerEvent& e) {
    Clip* button = e.currentTarget;
    auto it = normalScale_.find(button);
    if (it == normalScale_.end()) return;
    auto [sx, sy] = it->second;
    stage().scheduler().cancelTweens(*button);
    button->setScaleX(sx - kPressShrink);
    button->setScaleY(sy - kPressShrink);
    TweenTo to;
    to.scaleX = sx;
    to.scaleY = sy;
    stage().scheduler().tween(*button, to, kPressGrowMs, Ease::BackOut);
  }

  std::map<const Clip*, std::pair<double, double>> normalScale_;
};

// The privacy-policy link: on press, a click and the maker's privacy page.
class PrivacyLink final : public Clip {
 public:
  PrivacyLink(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
    addFrameScript(1, [this] {
      stop();
      menus::wire(this, PointerKind::Press, "privacyFun", [this](const PointerEvent&) {
        Ads* root = rootAds(*this);
        if (root) root->playSound(kClickSound);
        openOutside(root, privacyPolicyUrl());
      });
    });
  }
};

}  // namespace

void menus::registerMoreGames(CodeClasses& code) {
  code.add("Symbol138copy3_25", [](const ClipClass& cls, Stage& stage) -> std::unique_ptr<Clip> {
    return std::make_unique<MoreGamesButton>(cls, stage, /*clicks=*/false);
  });
  code.add("Symbol138copy4_30", [](const ClipClass& cls, Stage& stage) -> std::unique_ptr<Clip> {
    return std::make_unique<MoreGamesButton>(cls, stage, /*clicks=*/true);
  });
  code.add("morebg_7copy2_9", [](const ClipClass& cls, Stage& stage) -> std::unique_ptr<Clip> {
    return std::make_unique<MoreGamesPanel>(cls, stage);
  });
  code.add("dfdfd_34", [](const ClipClass& cls, Stage& stage) -> std::unique_ptr<Clip> {
    return std::make_unique<PrivacyLink>(cls, stage);
  });
}

}  // namespace bg
