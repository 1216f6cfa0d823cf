#pragma once
// The push notification binding: set up with the app's identifiers, send tags, and four events.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace bg {

/// How a notification reached the app: while it was in front, or by the player opening it.
enum class PushKind { Received, Opened };

/// The kind as a text for logs: "received" or "opened".
std::string_view pushKindName(PushKind kind);

/// One notification.
struct PushNotification {
  PushKind kind = PushKind::Received;
  std::string payload;  // the raw data as sent, a JSON text
  int badge = 0;        // the app's badge count after this notification
  std::string title;
};

/// Why registering for notifications failed.
struct PushRegistrationError {
  std::string id;
  std::string message;
};

/// The push service. An implementation whose `supported` is false does nothing at all.
class OneSignal {
 public:
  virtual ~OneSignal() = default;

  /// Whether the service exists on this platform.
  virtual bool supported() const = 0;
  /// Whether the device lets the app receive notifications.
  virtual bool notificationsAvailable() const = 0;
  /// Registers the app for notifications with its application id and sender number; with `alertInFront`
  /// a notification that arrives while the app is in front is also shown as an alert. False when already
  /// set up or unsupported.
  virtual bool init(const std::string& appId, const std::string& senderNumber, bool alertInFront) = 0;
  /// Attaches tags to this device; false before `init`.
  virtual bool sendTags(const std::map<std::string, std::string>& tags) = 0;

  /// The player dismissed a notification's alert (its text).
  void onAlertDismissed(std::function<void(const std::string&)> fn) { alertDismissed_ = std::move(fn); }
  /// A notification arrived in front, or the player opened the app through one.
  void onNotification(std::function<void(const PushNotification&)> fn) { notification_ = std::move(fn); }
  /// The device's push token was registered.
  void onTokenRegistered(std::function<void(const std::string&)> fn) { tokenRegistered_ = std::move(fn); }
  /// Registering the device failed.
  void onRegistrationFailed(std::function<void(const PushRegistrationError&)> fn) {
    registrationFailed_ = std::move(fn);
  }

 protected:
  std::function<void(const std::string&)> alertDismissed_;
  std::function<void(const PushNotification&)> notification_;
  std::function<void(const std::string&)> tokenRegistered_;
  std::function<void(const PushRegistrationError&)> registrationFailed_;
};

}  // namespace bg
