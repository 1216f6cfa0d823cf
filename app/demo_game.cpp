/*
 * Builds a root clip whose first frame script turns the crate into a button; a click is counted,
 * plays a sound and starts the spin.
 */
#include "app/demo_game.h"

namespace bg {

void DemoGame::registerClasses(CodeClasses& code, Host& host) {
  code.add("DemoRoot", [this, &host](const ClipClass& cls, Stage& stage) {
    auto root = std::make_unique<Clip>(cls, stage);
    // Returning root hands over ownership without moving the clip, so the script can keep this
    // pointer.
    Clip* r = root.get();
    r->addFrameScript(1, [this, r, &host] {
      Clip* crate = r->child("crate");
      crate->setButtonMode(true);
      crate->on(PointerKind::Click, "spin", [this, crate, &host](const PointerEvent&) {
        ++clicks_;
        host.sound().play("Button");
        crate->gotoAndPlay("spin");
      });
    });
    return root;
  });
}

void DemoGame::registerFields(FieldRegistry& state, FieldRegistry&) { state.bind("clicks", clicks_); }

}  // namespace bg
