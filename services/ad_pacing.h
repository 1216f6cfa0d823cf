#pragma once
// The advert pacing and the network watch: a part of `Ads`. Its countdown and notice come with the pacing
// work; the fields are here already because the save record and the lifecycle handlers carry them.
#include "platform/driver/field_registry.h"
#include "platform/time/scheduler.h"

namespace bg {

class AdPacing {
 public:
  double timeCnt = 0;          // seconds of play left before the next advert countdown
  TaskHandle tInt;             // the one-second pacing timer
  bool adStatus = false;       // the countdown clip was frozen by a deactivation
  bool gameExitPause = false;  // no flow sets it; while true the long countdown ends without its advert
  bool hasWifi = false, hasMobile = false;  // result of the last interface scan

  /// Registers the pacing's fields with the script driver.
  void registerPacingFields(FieldRegistry& root);
};

}  // namespace bg
