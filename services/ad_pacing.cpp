#include "services/ad_pacing.h"

namespace bg {

void AdPacing::registerPacingFields(FieldRegistry& root) {
  root.bind("timeCnt", timeCnt);
  root.bind("adStatus", adStatus);
  root.bind("gameExitPause", gameExitPause);
  root.bind("hasWifi", hasWifi);
  root.bind("hasMobile", hasMobile);
}

}  // namespace bg
