#pragma once
// The play clock, the score, the pause and the click sound: a part of the root controller `Ads`.
#include <string>
#include <vector>

#include "platform/clip/clip.h"
#include "platform/driver/field_registry.h"
#include "platform/time/scheduler.h"

namespace bg {

class Ads;

class PlayClock {
 public:
  /// Period of the play clock's timer in milliseconds.
  static constexpr double kTickMs = 1000;
  /// Points added for every counted second.
  static constexpr int kScorePerSecond = 7;
  /// States of the effects switch `bg_snd`.
  static constexpr int kEffectsOnState = 1, kEffectsOffState = 2;

  // --- fields
  int timerunss = 0;           // counted seconds of play
  std::string min = "0", sec = "0";  // minutes and seconds shown
  int score = 0;
  TaskHandle gid;              // the clock's repeating timer
  bool gametimePause = false;  // paused by the overlay
  bool timerbool = false;      // set and cleared with gametimePause
  bool ef_mut = false;         // sound effects switched off
  std::string subSoundClass;   // name of the sound last started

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
  /// Registers the clock's fields with the script driver.
  void registerClockFields(FieldRegistry& root);

 private:
  Ads& ads();
  /// Whether a tick now counts: in the game, in front, not paused, and no notice, prompt or countdown up.
  bool clockCounts();
  /// Starts a new advert pacing timer at the end of a pause.
  void resumePacing();
};

}  // namespace bg
