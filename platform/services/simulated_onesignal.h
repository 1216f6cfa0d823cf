#pragma once
// The push binding simulated on the desktop: set-up registers the device and a token arrives shortly
// after; notifications, alert dismissals and registration failures come from script driver commands.
#include <map>
#include <string>

#include "platform/services/deferred.h"
#include "platform/services/onesignal.h"
#include "platform/services/simulation.h"

namespace bg {

/// Push registration on the clock; notifications come from the script driver.
class SimulatedOneSignal final : public OneSignal {
 public:
  /// Events run on `scheduler`.
  SimulatedOneSignal(Scheduler& scheduler, const SimulationSettings& settings);

  bool supported() const override { return true; }
  bool notificationsAvailable() const override { return true; }
  /// An application id that is not a UUID, or a sender number that is not all digits, makes the
  /// registration fail.
  bool init(const std::string& appId, const std::string& senderNumber, bool alertInFront) override;
  bool sendTags(const std::map<std::string, std::string>& tags) override;

  // --- the service's own side: the script driver's commands
  /// A notification with `title` and `message` arrives (`kind`); false before `init`. One received in
  /// front raises the badge and, with alerts in front, shows an alert; opening one clears the badge.
  bool notify(PushKind kind, const std::string& title, const std::string& message);
  /// The player dismisses the alert shown; false when none is.
  bool dismissAlert();
  /// The service drops the device's registration with `message`; false before `init`.
  bool failRegistration(const std::string& message);

  /// The token registered, "" until there is one.
  const std::string& token() const { return token_; }
  /// Every tag sent.
  const std::map<std::string, std::string>& tags() const { return tags_; }

 private:
  void registerDevice(const std::string& appId, const std::string& senderNumber);

  Deferred later_;
  SimulationSettings settings_;
  bool initialised_ = false;
  bool alertInFront_ = false;
  std::string token_;
  std::map<std::string, std::string> tags_;
  int badge_ = 0;
  bool alertShown_ = false;
  std::string alertText_;
};

}  // namespace bg
