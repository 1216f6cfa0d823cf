/*
 * Turns the option's text into a mode, and the mode into the set of bindings a run uses.
 */
#include "platform/services/services.h"

#include "platform/services/simulated_services.h"
#include "platform/services/unsupported_services.h"

namespace bg {

std::optional<ServiceMode> parseServiceMode(std::string_view text) {
  if (text == "simulated") return ServiceMode::Simulated;
  if (text == "none") return ServiceMode::None;
  // The match is exact: "None" or an empty text gives nullopt.
  return std::nullopt;
}

std::unique_ptr<Services> makeServices(ServiceMode mode, Scheduler& scheduler, ServiceScreen* screen,
                                       const SimulationSettings& settings) {
  // This set takes no clock, screen or settings.
  if (mode == ServiceMode::None) return std::make_unique<UnsupportedServices>();
  return std::make_unique<SimulatedServices>(scheduler, screen, settings);
}

}  // namespace bg
