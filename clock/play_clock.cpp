#include "clock/play_clock.h"

#include "app/ads.h"
#include "state/my_var.h"

namespace bg {

namespace {

// The advert countdown holder, and its label while a countdown runs.
constexpr const char* kCountdownHolder = "nMc";
constexpr const char* kCountdownLabel = "adv";
constexpr const char* kClockText = "timer_txt";
constexpr const char* kOverlay = "mute_bg";
constexpr const char* kEffectsSwitch = "mute_bg.bg_snd";
constexpr const char* kClickSound = "Button";
constexpr int kSecondsPerMinute = 60;
constexpr size_t kClockDigits = 2;

// `n` in decimal, with leading zeros up to two digits; longer numbers are kept whole.
std::string twoDigits(int n) {
  std::string s = std::to_string(n);
  if (s.size() < kClockDigits) s.insert(0, kClockDigits - s.size(), '0');
  return s;
}

}  // namespace

Ads& PlayClock::ads() { return static_cast<Ads&>(*this); }

void PlayClock::playSound(const std::string& name) {
  if (ef_mut) return;
  if (ads().host().sound().play(name)) subSoundClass = name;
}

bool PlayClock::clockCounts() {
  Ads& root = ads();
  if (timerbool || gametimePause) return false;
  if (!root.gametimeStart || root.timedeactive) return false;
  if (MyVar::monVal || MyVar::Hint_clicked) return false;
  const Clip* holder = root.child(kCountdownHolder);
  return !(holder && holder->currentLabel() == kCountdownLabel);
}

void PlayClock::gametimer() {
  if (!clockCounts()) return;
  ++timerunss;
  min = twoDigits(timerunss / kSecondsPerMinute);
  sec = twoDigits(timerunss % kSecondsPerMinute);
  score += kScorePerSecond;
  if (Clip* text = ads().child(kClockText)) text->setText(min + ":" + sec);
}

void PlayClock::startGameTimer() {
  Scheduler& clock = ads().host().scheduler();
  // Only one clock timer may run, or seconds would count twice.
  clock.cancel(gid);
  gid = clock.every(kTickMs, [this] { gametimer(); }, ads().ref());
}

void PlayClock::stopGameTimer() { ads().host().scheduler().cancel(gid); }

void PlayClock::mutefun(const PointerEvent&) {
  playSound(kClickSound);
  if (gametimePause) return;
  if (Clip* overlay = ads().child(kOverlay)) overlay->setVisible(true);
  gametimePause = true;
  timerbool = true;
  ads().stopPacingTimer();
  stopGameTimer();
}

void PlayClock::MutePauseFun() {
  playSound(kClickSound);
  timerbool = false;
  gametimePause = false;
  resumePacing();
  startGameTimer();
}

void PlayClock::resumePacing() { ads().restartPacingTimer(); }

void PlayClock::bg_sndfun(const PointerEvent&) {
  playSound(kClickSound);
  Clip* effects = ads().find(kEffectsSwitch);
  if (!ef_mut) {
    ef_mut = true;
    ads().host().sound().stopAll();
    if (effects) effects->gotoAndStop(kEffectsOffState);
  } else {
    ef_mut = false;
    if (effects) effects->gotoAndStop(kEffectsOnState);
    BgonFun();
  }
}

void PlayClock::BgonFun() {
  if (Clip* effects = ads().find(kEffectsSwitch)) effects->gotoAndStop(kEffectsOnState);
}

void PlayClock::registerClockFields(FieldRegistry& root) {
  root.bind("timerunss", timerunss);
  root.bind("min", min);
  root.bind("sec", sec);
  root.bind("score", score);
  root.bind("gametimePause", gametimePause);
  root.bind("timerbool", timerbool);
  root.bind("ef_mut", ef_mut);
  root.bind("subSoundClass", subSoundClass);
}

}  // namespace bg
