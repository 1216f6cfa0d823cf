// The ok button that ends the app, and the decorations: two that let every tap through to what lies below
// and one whose button does nothing.
#include "app/ads.h"
#include "app/menus_detail.h"

namespace bg {

namespace {

// The ok button: a click on `okBtn` ends the application at once.
class OkButton final : public Clip {
 public:
  OkButton(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
    addFrameScript(1, [this] {
      stop();
      menus::wire(child("okBtn"), PointerKind::Click, "okBtnfun", [this](const PointerEvent&) {
        if (Ads* root = rootAds(*this)) root->host().requestQuit();
      });
    });
  }
};

// A decoration that takes no pointer input, for itself and all its children.
class PassThroughDecoration final : public Clip {
 public:
  PassThroughDecoration(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
    addFrameScript(1, [this] { setInput(false); });
  }
};

}  // namespace

void menus::registerMenuDecor(CodeClasses& code) {
  code.add("Symbol1copy16_3", [](const ClipClass& cls, Stage& stage) -> std::unique_ptr<Clip> {
    return std::make_unique<OkButton>(cls, stage);
  });
  for (const char* name : {"Symbol22copy_52", "Symbol2copy_399"}) {
    code.add(name, [](const ClipClass& cls, Stage& stage) -> std::unique_ptr<Clip> {
      return std::make_unique<PassThroughDecoration>(cls, stage);
    });
  }
  // `Symbol15_49` needs no code: its button `aa` is an art-only clip, out of keyboard focus like every clip.
}

}  // namespace bg
