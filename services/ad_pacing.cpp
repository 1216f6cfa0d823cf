#include "services/ad_pacing.h"

#include "app/game_root.h"
#include "platform/clip/clip.h"
#include "state/save_record.h"

namespace bg {

namespace {

// The advert countdown holder, and its label while a countdown runs.
constexpr const char* kCountdownHolder = "nMc";
constexpr const char* kCountdownLabel = "adv";
// Seconds of play from one advert countdown to the next: the pacing counts down from here to 0.
constexpr double kAdvertWaitSeconds = 420;

}  // namespace

bool AdPacing::countdownRunning() const {
  const Clip* holder = root_.view().child(kCountdownHolder);
  return holder && holder->currentLabel() == kCountdownLabel;
}

void AdPacing::stopTimer() { root_.scheduler().cancel(tInt); }

void AdPacing::resumeTimer() { stopTimer(); }

void AdPacing::atStart() {
  timeCnt = 0;
  gameExitPause = false;
  hasWifi = false;
  hasMobile = false;
}

void AdPacing::addSaveSlots(SaveRecord& record) {
  record.addSlot("timeCnt", NumberSlot{&timeCnt, 0, kAdvertWaitSeconds});
}

void AdPacing::registerFields(FieldRegistry& root) {
  root.bind("timeCnt", timeCnt);
  root.bind("adStatus", adStatus);
  root.bind("gameExitPause", gameExitPause);
  root.bind("hasWifi", hasWifi);
  root.bind("hasMobile", hasMobile);
}

}  // namespace bg
