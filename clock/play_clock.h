#pragma once
// The play clock, the score, the pause and the click sound: a part of the root controller.
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/clip/clip.h"
#include "platform/time/scheduler.h"
#include "state/part_fields.h"

namespace bg {

class AdPacing;
class SaveRecord;
class SoundPlayer;

class PlayClock {
 public:
  /// Whether the player is in the game with the app in front.
  using InPlayFn = std::function<bool()>;
  /// The clock ticks on `scheduler`, plays on `sound`, shows its text, overlay and effects switch in the root
  /// view `view`, counts only while `inPlay`, and halts the advert pacing `pacing` while the game is paused.
  PlayClock(Scheduler& scheduler, SoundPlayer& sound, Clip& view, InPlayFn inPlay, AdPacing& pacing)
      : scheduler_(scheduler), sound_(sound), view_(view), inPlay_(std::move(inPlay)), pacing_(pacing) {}

  /// Period of the play clock's timer in milliseconds.
  static constexpr double kTickMs = 1000;
  /// Points added for every counted second.
  static constexpr int kScorePerSecond = 7;
  /// The most seconds the clock counts (about nine years of play): there it holds, so that the score,
  /// seven points a second, always fits an int. A restored record beyond it is refused.
  static constexpr int kMaxSeconds = std::numeric_limits<int>::max() / kScorePerSecond;
  /// States of the effects switch `bg_snd`.
  static constexpr int kEffectsOnState = 1, kEffectsOffState = 2;

  /// Counted seconds of play, the minutes and seconds shown, the score.
  int timerunss() const { return timerunss_; }
  const std::string& min() const { return min_; }
  const std::string& sec() const { return sec_; }
  int score() const { return score_; }
  /// The clock's repeating timer.
  TaskHandle gid() const { return gid_; }
  /// Paused by the overlay (`gametimePause`, and `timerbool` set and cleared with it).
  bool gametimePause() const { return gametimePause_; }
  bool timerbool() const { return timerbool_; }
  /// Sound effects are switched off.
  bool ef_mut() const { return ef_mut_; }

  /// Screen 1: every field at its start-up value.
  void atStart();
  /// Play again: clock, score and the effects switch back to a new game's values.
  void newGame();
  /// The clock's fields: the driver's names and the record's keys.
  PartFields fields();
  /// Hands the save record the check that keeps the clock's restored fields together: the score is seven
  /// points for each restored second and the clock texts are those of the seconds.
  void addRestoreChecks(SaveRecord& record);

  /// The root's children this part looks up: the clock text, the pause button and its overlay.
  static std::vector<std::string> neededChildren() { return {"timer_txt", "mute_btn", "mute_bg"}; }

  /// Plays the sound asset `name` once, unless effects are off.
  void playSound(const std::string& name);
  /// One tick of the play clock.
  void gametimer();
  /// Starts the clock's repeating timer (handle in `gid`), replacing one still running.
  void startGameTimer();
  /// Stops the clock's timer; harmless when none runs.
  void stopGameTimer();
  /// The pause button, on press.
  void mutefun(const PointerEvent& e);
  /// Ends the pause.
  void MutePauseFun();
  /// The overlay's effects switch `bg_snd`, on click.
  void bg_sndfun(const PointerEvent& e);
  /// Shows the overlay's effects switch in its "on" state.
  void BgonFun();

 private:
  /// Whether a tick now counts: in the game, in front, not paused, and no notice, prompt or countdown up.
  bool clockCounts();

  Scheduler& scheduler_;
  SoundPlayer& sound_;
  Clip& view_;
  InPlayFn inPlay_;
  AdPacing& pacing_;
  int timerunss_ = 0;
  std::string min_ = "0", sec_ = "0";
  int score_ = 0;
  TaskHandle gid_;
  bool gametimePause_ = false;
  bool timerbool_ = false;
  bool ef_mut_ = false;
  std::string subSoundClass_;  // name of the sound last started
};

}  // namespace bg
