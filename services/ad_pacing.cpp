#include "services/ad_pacing.h"

#include "app/ads.h"
#include "state/my_var.h"

namespace bg {

namespace {

constexpr const char* kHolder = "nMc";
constexpr const char* kCountdown = "ins";
constexpr const char* kNotice = "popUp";
constexpr const char* kNetworkLine = "Came";

}  // namespace

Ads& AdPacing::ads() { return static_cast<Ads&>(*this); }

void AdPacing::initAds() {
  if (ads().gameStatus) {
    stopPacingTimer();
    return;
  }
  timeCnt = kPacingSeconds;
  restartPacingTimer();
}

void AdPacing::restartPacingTimer() {
  Scheduler& clock = ads().host().scheduler();
  clock.cancel(tInt);
  tInt = clock.every(kPacingTickMs, [this] { timerFun(); }, ads().ref());
}

void AdPacing::stopPacingTimer() { ads().host().scheduler().cancel(tInt); }

bool AdPacing::countdownRunning() {
  const Clip* holder = ads().child(kHolder);
  return holder && holder->currentLabel() == kCountdownLabel;
}

bool AdPacing::pacingCounts() {
  const Ads& a = ads();
  return !a.timedeactive && a.gametimeStart && !a.gametimePause && !MyVar::monVal && !MyVar::Hint_clicked &&
         !countdownRunning() && !a.gameStatus && !a.adFree;
}

void AdPacing::timerFun() {
  if (!pacingCounts()) return;
  timeCnt -= 1;
  if (timeCnt > 0) return;
  timeCnt = kPacingSeconds;
  if (Clip* holder = ads().child(kHolder)) holder->gotoAndStop(kCountdownLabel);
  restartPacingTimer();
}

void AdPacing::freezeCountdown() {
  if (!countdownRunning()) return;
  Clip* ins = ads().find(std::string(kHolder) + "." + kCountdown);
  if (!ins || ins->currentFrame() < kFirstFreezableState || ins->currentFrame() > kLastFreezableState) return;
  adStatus = true;
  ins->stop();
}

void AdPacing::resumeCountdown() {
  if (!countdownRunning() || !adStatus) return;
  adStatus = false;
  if (Clip* ins = ads().find(std::string(kHolder) + "." + kCountdown)) ins->play();
}

// --- the network watch

void AdPacing::startNetworkWatch() {
  hasWifi = false;
  hasMobile = false;
  if (Clip* notice = ads().child(kNotice)) notice->setVisible(false);
  isConnectionOn();
  ads().host().network().setChangeHandler([this] { onNetwork_ChangeHandler(); });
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
  return hasWifi || hasMobile;
}

void AdPacing::isConnectionOn() {
  Ads& a = ads();
  std::string came;
  const bool available = checkNetwork(a.host().network(), hasWifi, hasMobile, &came);
  if (!came.empty())
    if (const LogFn& sink = a.host().log()) sink(kNetworkLine + came);
  const bool inGame = a.once || MyVar::monopen;
  if (available) {
    if (Clip* notice = a.child(kNotice)) notice->setVisible(false);
    // The hold ends whenever the network is back, with adverts or without: an ad-free game would else keep
    // its clock held for good behind a notice already hidden.
    if (inGame && MyVar::monVal) {
      MyVar::monVal = false;
      if (!a.adFree && a.gametimeStart) {
        a.destroyAd();
        banner_new();
      }
    }
    soundFun_new();
    return;
  }
  if (!inGame) return;  // before any game, a missing network changes nothing
  MyVar::monVal = true;
  // Never cancelled: a network back within the delay still sees the notice, until the next good check.
  a.host().scheduler().after(kNoticeDelayMs, [this] {
    ads().host().sound().stopAll();
    if (Clip* notice = ads().child(kNotice)) notice->setVisible(true);
  }, a.ref());
}

void AdPacing::banner_new() {
  if (ads().gametimeStart) ads().showSmartBanner();
}

void AdPacing::registerPacingFields(FieldRegistry& root) {
  root.bind("timeCnt", timeCnt);
  root.bind("adStatus", adStatus);
  root.bind("gameExitPause", gameExitPause);
  root.bind("hasWifi", hasWifi);
  root.bind("hasMobile", hasMobile);
}

}  // namespace bg
