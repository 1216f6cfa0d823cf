#include "app/bramblegate_game.h"

#include "app/ads.h"
#include "app/hint_prompt.h"
#include "app/loader.h"
#include "app/menus.h"
#include "app/pacing_clips.h"
#include "app/pause_overlay.h"
#include "inventory/pickups.h"
#include "services/service_settings.h"
#include "state/my_var.h"

namespace bg {

void BramblegateGame::registerClasses(CodeClasses& code, Host& host) {
  code.add(Ads::kCode, [this, &host](const ClipClass& cls, Stage& stage) {
    auto a = std::make_unique<Ads>(cls, stage, host);
    ads_ = a.get();
    return a;
  });
  registerLoader(code);
  registerPauseOverlay(code);
  registerMenuClasses(code);
  registerHintPrompt(code);
  registerPacingClips(code);
  registerPickupClasses(code);
}

void BramblegateGame::registerFields(FieldRegistry& state, FieldRegistry& root) {
  MyVar::registerFields(state);
  if (ads_) ads_->registerFields(root);
}

void BramblegateGame::activate() {
  if (!ads_ || active_) return;
  active_ = true;
  ads_->onResume();
  ads_->handleActivate();
}

void BramblegateGame::deactivate() {
  if (!ads_ || !active_) return;
  active_ = false;
  ads_->handleDeactivate();
}

void BramblegateGame::quitting() { deactivate(); }

HostSettings gameHostSettings() {
  HostSettings s;
  s.storeHost = BG_STORE_HOST;
  s.storeAppId = BG_STORE_APP_ID;
  return s;
}

}  // namespace bg
