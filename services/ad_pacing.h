#pragma once
// The advert pacing and the network watch: a part of the root controller. Its countdown and notice come with
// the pacing work; the fields are here already because the save record and the lifecycle handlers carry them.
#include "platform/driver/field_registry.h"
#include "platform/time/scheduler.h"

namespace bg {

class GameRoot;
class SaveRecord;

class AdPacing {
 public:
  explicit AdPacing(GameRoot& root) : root_(root) {}

  double timeCnt = 0;          // seconds of play left before the next advert countdown
  TaskHandle tInt;             // the one-second pacing timer
  bool adStatus = false;       // the countdown clip was frozen by a deactivation
  bool gameExitPause = false;  // no flow sets it; while true the long countdown ends without its advert
  bool hasWifi = false, hasMobile = false;  // result of the last interface scan

  /// Whether the advert countdown runs: its holder `nMc` shows its label "adv".
  bool countdownRunning() const;
  /// Stops the pacing timer `tInt` (a pause, play again); harmless when none runs.
  void stopTimer();
  /// The end of a pause: the pacing's tick (`timerFun`, handle in `tInt`) starts here once it exists; until
  /// then no stale pacing timer survives the pause.
  void resumeTimer();
  /// Screen 1: the pacing's start-up values.
  void atStart();
  /// Hands the save record the slot of `timeCnt`.
  void addSaveSlots(SaveRecord& record);
  /// Registers the pacing's fields with the script driver.
  void registerFields(FieldRegistry& root);

 private:
  GameRoot& root_;
};

}  // namespace bg
