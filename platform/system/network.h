#pragma once
// The device's network interfaces (name, active) and a notice when they change. The system source reads
// the OS (system_network.h); the simulated one, used headless, is switched by the script driver.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace bg {

/// One network interface as the system lists it.
struct NetworkInterface {
  std::string name;
  bool active = false;  // up and running

  /// Same name and same flag.
  bool operator==(const NetworkInterface&) const = default;
};

/// Called once for each change of the interface list.
using NetworkChangeFn = std::function<void()>;

/// Source of the interface list and its change notices.
class NetworkInfo {
 public:
  virtual ~NetworkInfo() = default;
  /// The interfaces now, in the system's order, loopback left out.
  virtual std::vector<NetworkInterface> interfaces() const = 0;
  /// Whether the platform offers network information at all; a game without it counts as online.
  virtual bool hasInformation() const { return true; }
  /// Delivers pending change notices; the main loop calls it every turn.
  virtual void poll() {}
  /// Sets the one change handler (an empty function removes it); the handler may replace itself.
  void setChangeHandler(NetworkChangeFn fn) { handler_ = std::move(fn); }

 protected:
  /// Runs the handler once; a copy runs, so the handler may replace or remove itself meanwhile.
  void notifyChange() {
    NetworkChangeFn fn = handler_;
    if (fn) fn();
  }

 private:
  NetworkChangeFn handler_;
};

/// Headless network: one interface named "sim0", active while up and inactive while down, as a device's
/// radio stays listed when it loses its network.
class SimulatedNetworkInfo final : public NetworkInfo {
 public:
  /// Name of the one interface the simulated network has while up.
  static constexpr const char* kInterfaceName = "sim0";

  /// Starts up unless told otherwise.
  explicit SimulatedNetworkInfo(bool up = true) : up_(up) {}

  std::vector<NetworkInterface> interfaces() const override;
  /// Switches the network; a real switch calls the change handler at once, the same state again does not.
  void setUp(bool up);
  /// Whether the network is up.
  bool isUp() const { return up_; }

 private:
  bool up_;
};

/// The device's own network source: the OS's interfaces (system_network.h), or the browser's online
/// state in the browser build.
std::unique_ptr<NetworkInfo> deviceNetworkInfo(LogFn log);

}  // namespace bg
