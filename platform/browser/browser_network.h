#pragma once
// The browser's online state: navigator.onLine and its online/offline events, as one interface that is
// active while the browser is online (as a device's radio stays listed when it loses its network).
#include "platform/system/network.h"

namespace bg {

/// Reads the browser's online state; a change of it is a change notice at the next `poll`.
class BrowserNetworkInfo final : public NetworkInfo {
 public:
  /// Name of the one interface.
  static constexpr const char* kInterfaceName = "browser";

  BrowserNetworkInfo();
  std::vector<NetworkInterface> interfaces() const override;
  void poll() override;

 private:
  bool online_;
  int seen_ = 0;  // online and offline events counted so far
};

}  // namespace bg
