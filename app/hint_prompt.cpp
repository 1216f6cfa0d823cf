// The walkthrough prompt `watch_vid`: yes (`vid_Btn`) and no (`vidNo_Btn`), each handed to the root's
// `playVideo` with the answer set in the state store.
#include "app/hint_prompt.h"

#include "app/ads.h"
#include "app/menus_detail.h"
#include "services/walkthrough_hint.h"
#include "state/my_var.h"

namespace bg {

namespace {

constexpr const char* kClickSound = "Button";

class HintPrompt final : public Clip {
 public:
  HintPrompt(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
    addFrameScript(1, [this] {
      stop();
      menus::wire(child("vid_Btn"), PointerKind::Click, "videocall_Fun",
                  [this](const PointerEvent& e) { videocall_Fun(e); });
      menus::wire(child("vidNo_Btn"), PointerKind::Click, "videoNo_Fun",
                  [this](const PointerEvent& e) { videoNo_Fun(e); });
    });
  }

  /// Yes: a click, the answer, and the root acts on it.
  void videocall_Fun(const PointerEvent&) { answer(MyVar::yes_Clicked); }
  /// No: a click, the answer, and the root acts on it.
  void videoNo_Fun(const PointerEvent&) { answer(MyVar::no_Clicked); }

 private:
  void answer(bool& flag) {
    Ads* root = rootAds(*this);
    if (!root) return;
    root->playSound(kClickSound);
    flag = true;
    root->hint().playVideo();
  }
};

}  // namespace

void registerHintPrompt(CodeClasses& code) {
  code.add("Symbol2copy17_229", [](const ClipClass& cls, Stage& stage) -> std::unique_ptr<Clip> {
    return std::make_unique<HintPrompt>(cls, stage);
  });
}

}  // namespace bg
