#pragma once
// The simulated set of the four bindings, the default on the desktop and in headless runs, and the one
// entry point through which the script driver's `service ...` commands make the services answer.
//
// Commands (the words after "service"):
//   admob fail banner|interstitial [REASON...]   the banner / interstitial load fails (see failBanner)
//   admob close                                  the player closes the interstitial on screen
//   admob tap                                    the player taps the advert shown and leaves the app
//   adcolony filled | notfilled                  the waiting video request is answered so (notfilled with
//                                                none waiting: the next one is not filled)
//   adcolony closed | tapped | purchase          the player closes / taps the video; it offers a purchase
//   adcolony expiring                            the loaded video expires
//   push received|opened [TEXT...]               a notification arrives in front / is opened by the player
//   push dismiss                                 the player dismisses the notification's alert
//   push regfail [MESSAGE...]                    the service drops the device's registration
//   rate now|later|never                         the player answers the rating prompt on screen
//   rate offline                                 the next prompt cannot reach the store
#include <string>
#include <vector>

#include "platform/services/services.h"
#include "platform/services/simulated_adcolony.h"
#include "platform/services/simulated_admob.h"
#include "platform/services/simulated_onesignal.h"
#include "platform/services/simulated_rate_prompt.h"

namespace bg {

/// The four simulated bindings and the driver's commands to them.
class SimulatedServices final : public Services {
 public:
  /// Events run on `scheduler`; adverts are drawn on `screen`, which must outlive the set (nothing is
  /// drawn when it is null).
  SimulatedServices(Scheduler& scheduler, ServiceScreen* screen, const SimulationSettings& settings);

  AdMob& admob() override { return admob_; }
  AdColony& adcolony() override { return adcolony_; }
  OneSignal& oneSignal() override { return oneSignal_; }
  RatePrompt& ratePrompt() override { return ratePrompt_; }
  bool command(const std::vector<std::string>& words, std::string* error) override;

  /// The simulated bindings themselves, for the service's own side.
  SimulatedAdMob& simulatedAdMob() { return admob_; }
  SimulatedAdColony& simulatedAdColony() { return adcolony_; }
  SimulatedOneSignal& simulatedOneSignal() { return oneSignal_; }
  SimulatedRatePrompt& simulatedRatePrompt() { return ratePrompt_; }

 private:
  SimulatedAdMob admob_;
  SimulatedAdColony adcolony_;
  SimulatedOneSignal oneSignal_;
  SimulatedRatePrompt ratePrompt_;
};

}  // namespace bg
