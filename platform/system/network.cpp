#include "platform/system/network.h"

namespace bg {

std::vector<NetworkInterface> SimulatedNetworkInfo::interfaces() const {
  if (!up_) return {};
  return {NetworkInterface{kInterfaceName, true}};
}

void SimulatedNetworkInfo::setUp(bool up) {
  if (up == up_) return;
  up_ = up;
  notifyChange();
}

}  // namespace bg
