#include "clock/play_clock.h"

#include <algorithm>
#include <tuple>

#include "platform/system/sound.h"
#include "services/ad_pacing.h"
#include "state/my_var.h"
#include "state/save_record.h"

namespace bg {

namespace {

constexpr const char* kClockText = "timer_txt";
constexpr const char* kOverlay = "mute_bg";
constexpr const char* kEffectsSwitch = "mute_bg.bg_snd";
constexpr const char* kClickSound = "Button";
constexpr int kSecondsPerMinute = 60;
constexpr size_t kClockDigits = 2;
constexpr size_t kMaxMinuteDigits = 7;  // the clock's most minutes, kMaxSeconds / 60, has seven digits

// `n` in decimal, with leading zeros up to two digits; longer numbers are kept whole.
std::string twoDigits(int n) {
  std::string s = std::to_string(n);
  if (s.size() < kClockDigits) s.insert(0, kClockDigits - s.size(), '0');
  return s;
}

// Whether `min` and `sec` are texts a counted second can leave: at least two digits each, the minutes of
// a count the clock reaches, the seconds below 60.
bool isClockPair(const std::string& min, const std::string& sec) {
  auto digits = [](const std::string& s) {
    return s.size() >= kClockDigits && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(min) || !digits(sec) || sec.size() != kClockDigits || min.size() > kMaxMinuteDigits) return false;
  return std::stoi(sec) < kSecondsPerMinute && std::stoll(min) <= PlayClock::kMaxSeconds / kSecondsPerMinute;
}

}  // namespace

void PlayClock::playSound(const std::string& name) {
  if (ef_mut_) return;
  if (sound_.play(name)) subSoundClass_ = name;
}

bool PlayClock::clockCounts() {
  if (timerbool_ || gametimePause_) return false;
  if (!inPlay_()) return false;
  if (MyVar::monVal || MyVar::Hint_clicked) return false;
  return !pacing_.countdownRunning();
}

void PlayClock::gametimer() {
  if (!clockCounts() || timerunss_ >= kMaxSeconds) return;
  ++timerunss_;
  min_ = twoDigits(timerunss_ / kSecondsPerMinute);
  sec_ = twoDigits(timerunss_ % kSecondsPerMinute);
  score_ += kScorePerSecond;
  if (Clip* text = view_.child(kClockText)) text->setText(min_ + ":" + sec_);
}

void PlayClock::startGameTimer() {
  Scheduler& clock = scheduler_;
  // Only one clock timer may run, or seconds would count twice.
  clock.cancel(gid_);
  gid_ = clock.every(
      kTickMs, [this] { gametimer(); }, view_.ref());
}

void PlayClock::stopGameTimer() { scheduler_.cancel(gid_); }

void PlayClock::mutefun(const PointerEvent&) {
  playSound(kClickSound);
  if (gametimePause_) return;
  if (Clip* overlay = view_.child(kOverlay)) overlay->setVisible(true);
  gametimePause_ = true;
  timerbool_ = true;
  pacing_.stopTimer();
  stopGameTimer();
}

void PlayClock::MutePauseFun() {
  playSound(kClickSound);
  timerbool_ = false;
  gametimePause_ = false;
  pacing_.resumeTimer();
  startGameTimer();
}

void PlayClock::bg_sndfun(const PointerEvent&) {
  playSound(kClickSound);
  Clip* effects = view_.find(kEffectsSwitch);
  if (!ef_mut_) {
    ef_mut_ = true;
    sound_.stopAll();
    if (effects) effects->gotoAndStop(kEffectsOffState);
  } else {
    ef_mut_ = false;
    if (effects) effects->gotoAndStop(kEffectsOnState);
    BgonFun();
  }
}

void PlayClock::BgonFun() {
  if (Clip* effects = view_.find(kEffectsSwitch)) effects->gotoAndStop(kEffectsOnState);
}

void PlayClock::atStart() {
  gametimePause_ = false;
  timerbool_ = false;
  timerunss_ = 0;
  min_ = "0";
  sec_ = "0";
  score_ = 0;
  ef_mut_ = false;
}

void PlayClock::newGame() {
  timerbool_ = false;
  timerunss_ = 0;
  score_ = 0;
  ef_mut_ = false;
}

PartFields PlayClock::fields() {
  return {
      {.name = "timerunss", .var = &timerunss_, .save = Kept::whole, .lo = 0, .hi = kMaxSeconds},
      {.name = "min", .var = &min_, .save = Kept::clockText},
      {.name = "sec", .var = &sec_, .save = Kept::clockText},
      {.name = "score", .var = &score_, .save = Kept::whole, .lo = 0, .hi = kMaxSeconds * kScorePerSecond},
      {.name = "gid", .save = Kept::handle},
      {.name = "subSoundObj", .save = Kept::reference},
      {.name = "gametimePause", .var = &gametimePause_},
      {.name = "timerbool", .var = &timerbool_},
      {.name = "ef_mut", .var = &ef_mut_},
      {.name = "subSoundClass", .var = &subSoundClass_},
  };
}

void PlayClock::addRestoreChecks(SaveRecord& record) {
  record.addRestoreCheck([this](const SaveRecord::Report& report) {
    if (score_ != timerunss_ * kScorePerSecond) {
      score_ = timerunss_ * kScorePerSecond;
      report("score", "is not " + std::to_string(kScorePerSecond) + " points a second; recomputed from the seconds");
    }
    // After a counted second the texts are those of the seconds. Before the first one of a game they still
    // show what the last game left ("0" and "0" at start-up), so any pair the clock can write stands.
    const bool ticked = timerunss_ > 0;
    if (!ticked && ((min_ == "0" && sec_ == "0") || isClockPair(min_, sec_))) return;
    const std::string min = ticked ? twoDigits(timerunss_ / kSecondsPerMinute) : "0";
    const std::string sec = ticked ? twoDigits(timerunss_ % kSecondsPerMinute) : "0";
    for (auto [key, text, want] : {std::tuple{"min", &min_, &min}, {"sec", &sec_, &sec}}) {
      if (*text == *want) continue;
      *text = *want;
      report(key, "does not show the restored seconds; rewritten from them");
    }
  });
}

}  // namespace bg
