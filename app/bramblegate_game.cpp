#include "app/bramblegate_game.h"

#include "app/ads.h"
#include "app/game_classes.h"
#include "services/service_settings.h"
#include "state/my_var.h"

namespace bg {

namespace {

// The children of the root view that the root's code looks up: its own on the menu, instructions and final
// page, then those of each part.
std::vector<std::string> rootChildren() {
  std::vector<std::string> needs{"play_btn", "loadbtn", "next_btns", "total_txt", "again_btn"};
  for (auto part : {SceneNavigation::neededChildren, InventoryStrip::neededChildren, PlayClock::neededChildren})
    for (std::string& n : part()) needs.push_back(std::move(n));
  return needs;
}

// The labels of the root view the code goes to: the shell's screens, then the scenes.
std::vector<std::string> rootLabels() {
  std::vector<std::string> labels{"loader", "playpage", "instrcutionpage", "finalpages"};
  for (std::string& l : SceneNavigation::neededLabels()) labels.push_back(std::move(l));
  return labels;
}

}  // namespace

void BramblegateGame::registerClasses(CodeClasses& code, Host& host) {
  code.add(
      Ads::kCode,
      [this, &host](const ClipClass& cls, Stage& stage) {
        auto a = std::make_unique<Ads>(cls, stage, host);
        ads_ = a.get();
        return a;
      },
      rootChildren(), rootLabels());
  registerGameClasses(code);
}

void BramblegateGame::registerFields(FieldRegistry& state, FieldRegistry& root) {
  MyVar::registerFields(state);
  if (ads_) ads_->registerFields(root);
}

void BramblegateGame::activate() {
  inFront_ = true;
  follow();
}

void BramblegateGame::deactivate() {
  inFront_ = false;
  follow();
}

void BramblegateGame::coveredByAdvert(bool covered) {
  if (covered) ++covers_;
  else if (covers_ > 0) --covers_;
  follow();
}

// A full-screen advert holds the game as the background does (clock, pacing, sound, a save), and the game
// comes back only once every advert over it has gone and it is in front.
void BramblegateGame::follow() {
  bool front = inFront_ && covers_ == 0;
  if (!ads_ || front == active_) return;
  active_ = front;
  if (front) {
    ads_->onResume();
    ads_->handleActivate();
  } else {
    ads_->handleDeactivate();
  }
}

void BramblegateGame::quitting() { deactivate(); }

HostSettings gameHostSettings() {
  HostSettings s;
  s.storeHost = BG_STORE_HOST;
  s.storeAppId = BG_STORE_APP_ID;
  return s;
}

}  // namespace bg
