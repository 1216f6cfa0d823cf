/*
 * Serves one simulated interface; setUp stores the new state first, so a handler calling
 * interfaces() sees it.
 */
#include "platform/system/network.h"

namespace bg {

std::vector<NetworkInterface> SimulatedNetworkInfo::interfaces() const {
  return {NetworkInterface{kInterfaceName, up_}};
}

void SimulatedNetworkInfo::setUp(bool up) {
  if (up == up_) return;
  up_ = up;
  notifyChange();
}

}  // namespace bg
