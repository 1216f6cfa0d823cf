// The instructions scroller: its child `content` holds nine pages of 399 design pixels and moves one page
// at a time between 0 (the first page) and -3192 (the last). `Up_Arr` moves the text up, to the next
// page, on press; `Down_Arr` moves it down, to the previous page, on click.
#include "app/ads.h"
#include "app/menus_detail.h"
#include "platform/clip/stage.h"

namespace bg {

namespace {

constexpr double kPage = 399;
constexpr double kFirstPageY = 0;
constexpr double kLastPageY = -3192;
constexpr double kMoveMs = 500;
// An arrow that cannot move the text further is drawn faded, so the player sees where the pages end.
constexpr double kSpentArrowAlpha = 0.35;

class InstructionsScroller final : public Clip {
 public:
  InstructionsScroller(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
    addFrameScript(1, [this] {
      stop();
      setUpArrows();
    });
  }

 private:
  Clip* content() const { return child("content"); }

  // A handler once attached stays attached (attaching again changes nothing); each checks its bound.
  void setUpArrows() {
    Clip* text = content();
    if (!text) return;
    if (text->y() > kLastPageY) {
      menus::wire(child("Up_Arr"), PointerKind::Press, "upArrFun", [this](const PointerEvent&) {
        if (Clip* t = content(); t && t->y() > kLastPageY) move(-kPage);
      });
    }
    if (text->y() <= kFirstPageY) {
      menus::wire(child("Down_Arr"), PointerKind::Click, "downArrFun", [this](const PointerEvent&) {
        if (Clip* t = content(); t && t->y() < kFirstPageY) move(+kPage);
      });
    }
    if (Clip* up = child("Up_Arr")) up->setAlpha(text->y() > kLastPageY ? 1 : kSpentArrowAlpha);
    if (Clip* down = child("Down_Arr")) down->setAlpha(text->y() < kFirstPageY ? 1 : kSpentArrowAlpha);
  }

  // No other tap is taken while the text moves, so two quick presses move one page.
  void move(double by) {
    Clip* text = content();
    Ads* root = rootAds(*this);
    if (root) root->DisabledFunc();
    TweenTo to;
    to.y = text->y() + by;
    stage().scheduler().tween(*text, to, kMoveMs, Ease::Default, [this, root] {
      if (root) root->EnabledFunc();
      setUpArrows();
    });
  }
};

}  // namespace

void menus::registerScroller(CodeClasses& code) {
  code.add("Symbol1copy7_123", [](const ClipClass& cls, Stage& stage) -> std::unique_ptr<Clip> {
    return std::make_unique<InstructionsScroller>(cls, stage);
  });
}

}  // namespace bg
