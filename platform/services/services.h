#pragma once
// The four service bindings as one set, chosen at start-up: simulated (the default on the desktop and in
// headless runs) or unsupported (`--services none`).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/adcolony.h"
#include "platform/services/admob.h"
#include "platform/services/onesignal.h"
#include "platform/services/rate_prompt.h"

namespace bg {

class Scheduler;
class ServiceScreen;
struct SimulationSettings;

/// Which set of bindings a run uses.
enum class ServiceMode { Simulated, None };

/// The mode named by the `--services` option's value ("simulated" or "none"), or nullopt.
std::optional<ServiceMode> parseServiceMode(std::string_view text);

/// The advert, push and rating bindings of one run.
class Services {
 public:
  virtual ~Services() = default;
  /// The banner and interstitial binding.
  virtual AdMob& admob() = 0;
  /// The video advert binding.
  virtual AdColony& adcolony() = 0;
  /// The push binding.
  virtual OneSignal& oneSignal() = 0;
  /// The rating prompt binding.
  virtual RatePrompt& ratePrompt() = 0;
  /// Runs a script driver `service ...` command (the words after "service"); false with `error` set for
  /// words the set does not know or cannot act on now.
  virtual bool command(const std::vector<std::string>& words, std::string* error) = 0;
};

/// The set for `mode`; the simulated one runs its events on `scheduler` and draws on `screen` (which
/// must outlive it; null draws nothing).
std::unique_ptr<Services> makeServices(ServiceMode mode, Scheduler& scheduler, ServiceScreen* screen,
                                       const SimulationSettings& settings);

}  // namespace bg
