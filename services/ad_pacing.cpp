/*
 * Paces adverts by play time and holds the game while the network is away. A repeating tick lowers
 * timeCnt only while pacingCounts allows it, and at zero moves the holder clip to its countdown
 * state. That state itself blocks further counting until endCountdown puts the holder back at
 * rest. The network check shares MyVar::monVal with the pacing: a failed check during a game sets
 * it, which also stops the count, and the next good check clears it.
 */
#include "services/ad_pacing.h"

#include "platform/clip/clip.h"
#include "platform/system/sound.h"
#include "services/service_layer.h"
#include "state/my_var.h"
#include "state/shell.h"

namespace bg {

namespace {

constexpr const char* kHolder = "nMc";
constexpr const char* kCountdown = "ins";
constexpr const char* kNotice = "popUp";
constexpr const char* kNetworkLine = "Came";

}  // namespace

void AdPacing::initAds() {
  if (root_.gameFinished()) {
    stopTimer();
    return;
  }
  timeCnt = kPacingSeconds;
  restartTimer();
}

void AdPacing::restartTimer() {
  Scheduler& clock = root_.scheduler();
  clock.cancel(tInt);
  // The task is tied to the root view's reference, and its handle is kept in tInt so that the next
  // restart or stop can cancel it.
  tInt = clock.every(
      kPacingTickMs, [this] { timerFun(); }, root_.view().ref());
}

void AdPacing::stopTimer() { root_.scheduler().cancel(tInt); }

bool AdPacing::countdownRunning() const {
  const Clip* holder = root_.view().child(kHolder);
  return holder && holder->currentLabel() == kCountdownLabel;
}

Clip* AdPacing::countdown() const {
  if (!countdownRunning()) return nullptr;
  const Clip* holder = root_.view().child(kHolder);
  return holder ? holder->child(kCountdown) : nullptr;
}

bool AdPacing::pacingCounts() const {
  // The countdown is tested here too, so a tick during a running countdown neither uses up play
  // time nor sends the holder to its label again.
  return !root_.inBackground() && root_.inGame() && !paused_() && !MyVar::monVal && !MyVar::Hint_clicked &&
         !countdownRunning() && !root_.gameFinished() && !root_.isAdFree();
}

void AdPacing::timerFun() {
  // A tick that does not count leaves timeCnt as it was, so play resumes from the same second.
  if (!pacingCounts()) return;
  timeCnt -= 1;
  // From 420, the 420th counted tick reaches 0 and starts the countdown. Starting from 0, the
  // first counted tick gives -1 and starts it at once.
  if (timeCnt > 0) return;
  timeCnt = kPacingSeconds;
  if (Clip* holder = root_.view().child(kHolder)) holder->gotoAndStop(kCountdownLabel);
  restartTimer();
}

void AdPacing::endCountdown() {
  if (Clip* holder = root_.view().child(kHolder)) holder->gotoAndStop(kRestLabel);
}

void AdPacing::freezeCountdown() {
  Clip* ins = countdown();
  if (!ins || ins->currentFrame() < kFirstFreezableState || ins->currentFrame() > kLastFreezableState) return;
  // Marks that the clip was stopped here, as resumeCountdown plays on only a clip with this mark.
  adStatus = true;
  ins->stop();
}

void AdPacing::resumeCountdown() {
  Clip* ins = countdown();
  if (!ins || !adStatus) return;
  adStatus = false;
  ins->play();
}

// --- the network watch

void AdPacing::startNetworkWatch() {
  // Both flags are cleared before the first check because a scan of an empty list would otherwise
  // return their old values.
  hasWifi = false;
  hasMobile = false;
  if (Clip* notice = root_.view().child(kNotice)) notice->setVisible(false);
  isConnectionOn();
  root_.network().setChangeHandler([this] { onNetwork_ChangeHandler(); });
}

void AdPacing::onNetwork_ChangeHandler() { isConnectionOn(); }

bool checkNetwork(const NetworkInfo& net, bool& hasWifi, bool& hasMobile, std::string* came) {
  // A platform that tells nothing of its network counts as online, so it never holds play.
  if (!net.hasInformation()) return true;
  for (const NetworkInterface& i : net.interfaces()) {
    if (i.active) {
      hasWifi = true;
      if (came) *came = i.name;
      break;
    }
    hasWifi = false;
    hasMobile = false;
  }
  // After an empty list this is the result the caller's flags already held, so the previous answer
  // stands.
  return hasWifi || hasMobile;
}

void AdPacing::isConnectionOn() {
  std::string came;
  const bool available = checkNetwork(root_.network(), hasWifi, hasMobile, &came);
  if (!came.empty())
    if (const LogFn& sink = root_.log()) sink(kNetworkLine + came);
  const bool gameStarted = root_.setUpDone() || MyVar::monopen;
  if (available) {
    if (Clip* notice = root_.view().child(kNotice)) notice->setVisible(false);
    // The hold ends whenever the network is back, with adverts or without: an ad-free game would else keep
    // its clock held for good behind a notice already hidden.
    if (gameStarted && MyVar::monVal) {
      MyVar::monVal = false;
      if (!root_.isAdFree() && root_.inGame()) {
        services_.destroyAd();
        banner_new();
      }
    }
    soundFun_new();
    return;
  }
  if (!gameStarted) return;  // before any game, a missing network changes nothing
  // Set at once rather than with the notice, so the pacing already stands still during the
  // two-second delay.
  MyVar::monVal = true;
  // Never cancelled: a network back within the delay still sees the notice, until the next good check.
  root_.scheduler().after(
      kNoticeDelayMs,
      [this] {
        root_.sound().stopAll();
        if (Clip* notice = root_.view().child(kNotice)) notice->setVisible(true);
      },
      root_.view().ref());
}

void AdPacing::banner_new() {
  if (root_.inGame()) services_.showSmartBanner();
}

// --- the part's own state

void AdPacing::atStart() {
  timeCnt = 0;
  gameExitPause = false;
}

PartFields AdPacing::fields() {
  return {
      {.name = "timeCnt", .var = &timeCnt, .save = Kept::whole, .lo = 0, .hi = kPacingSeconds},
      {.name = "adStatus", .var = &adStatus},
      {.name = "gameExitPause", .var = &gameExitPause},
      {.name = "hasWifi", .var = &hasWifi},
      {.name = "hasMobile", .var = &hasMobile},
  };
}

}  // namespace bg
