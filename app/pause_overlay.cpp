/*
 * Builds the overlay's behaviour in the script of state 1, which sets the starting look and
 * attaches handlers to children looked up by name. The handlers keep no state of their own: sound,
 * the effects setting, the end of the pause and rating go to the root controller, while the
 * overlay changes only its own and the panel's visibility. Children absent from the art are
 * skipped.
 */
#include "app/pause_overlay.h"

#include "app/ads.h"
#include "clock/play_clock.h"
#include "platform/clip/stage.h"
#include "services/service_layer.h"

namespace bg {

namespace {

constexpr const char* kClickSound = "Button";

// `clip` gets the hand pointer and `fn` under `key` for pointer events of `kind`; a missing clip is skipped.
void wire(Clip* clip, PointerKind kind, const std::string& key, PointerHandler fn) {
  if (!clip) return;
  clip->setButtonMode(true);
  clip->on(kind, key, std::move(fn));
}

}  // namespace

PauseOverlay::PauseOverlay(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
  addFrameScript(1, [this] { setUp(); });
}

Ads* PauseOverlay::root() const { return rootAds(*this); }

void PauseOverlay::showPanel(bool on) {
  if (Clip* panel = child("InstPanel")) panel->setVisible(on);
}

void PauseOverlay::setUp() {
  stop();
  showPanel(false);
  Ads* ads = root();
  // Under another root the panel is still hidden but no button is wired, so the handlers below can
  // use `ads` without a null check.
  if (!ads) return;

  Clip* effects = child("bg_snd");
  PlayClock& clock = ads->clock();
  if (effects) effects->gotoAndStop(clock.ef_mut() ? PlayClock::kEffectsOffState : PlayClock::kEffectsOnState);
  wire(effects, PointerKind::Click, "bg_sndfun", [&clock](const PointerEvent& e) { clock.bg_sndfun(e); });

  wire(child("instBtn"), PointerKind::Click, "instBtnfun", [this, ads](const PointerEvent&) {
    ads->playSound(kClickSound);
    showPanel(true);
  });
  wire(find("InstPanel.InstCloseBtn"), PointerKind::Click, "InstCloseBtnfun", [this, ads](const PointerEvent&) {
    ads->playSound(kClickSound);
    showPanel(false);
  });
  wire(child("CloseMcBtn"), PointerKind::Click, "CloseMcBtnfun", [this, ads](const PointerEvent&) {
    // Hiding the overlay keeps the clip and its handlers, so an open panel is closed here too;
    // otherwise it would still be open when the overlay is made visible again.
    showPanel(false);
    ads->clock().MutePauseFun();
    setVisible(false);
  });
  wire(child("rateBtn"), PointerKind::Press, "rateBtnFun",
       [ads](const PointerEvent& e) { ads->serviceLayer().rateBtnFun(e); });
}

void registerPauseOverlay(CodeClasses& code) {
  // The listed paths are the ones setUp looks up, apart from the panel itself; a renamed child has
  // to change in both places.
  code.add(PauseOverlay::kCode,
           [](const ClipClass& cls, Stage& stage) -> std::unique_ptr<Clip> {
             return std::make_unique<PauseOverlay>(cls, stage);
           },
           {"bg_snd", "instBtn", "InstPanel.InstCloseBtn", "CloseMcBtn", "rateBtn"});
}

}  // namespace bg
