#pragma once
// The play clock, the score, the pause and the click sound: a part of the root controller `Ads`.
#include <string>

#include "platform/clip/clip.h"
#include "platform/driver/field_registry.h"
#include "platform/time/scheduler.h"

namespace bg {

class Ads;

class PlayClock {
 public:
  // --- fields
  int timerunss = 0;           // counted seconds of play
  std::string min = "0", sec = "0";  // minutes and seconds shown
  int score = 0;
  TaskHandle gid;              // the clock's repeating timer
  bool gametimePause = false;  // paused by the overlay
  bool timerbool = false;      // set and cleared with gametimePause
  bool ef_mut = false;         // sound effects switched off
  std::string subSoundClass;   // name of the sound last started

  /// Plays the sound asset `name` once, unless effects are off.
  void playSound(const std::string& name);
  /// One tick of the play clock.
  void gametimer();
  /// Starts the clock's repeating timer (handle in `gid`).
  void startGameTimer();
  /// The pause button, on press.
  void mutefun(const PointerEvent& e);
  /// Ends the pause.
  void MutePauseFun();
  /// Shows the overlay's effects switch in its "on" state.
  void BgonFun();
  /// Registers the clock's fields with the script driver.
  void registerClockFields(FieldRegistry& root);

 private:
  Ads& ads();
};

}  // namespace bg
