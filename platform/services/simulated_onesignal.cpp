/*
 * Plays the push service on a timer: set-up schedules one registration, which checks the
 * identifiers and ends in either a token or an error event. The other calls return false until
 * set-up has run, except dismissing, which needs an alert showing. State changes at once, while
 * events go out through the scheduler, so a handler runs after the call that caused it. Handlers
 * are looked up when the event fires, so one set after the call is still told.
 */
#include "platform/services/simulated_onesignal.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace bg {

namespace {

constexpr size_t kUuidLength = 36;
// Groups of 8-4-4-4-12 hex digits: the dashes fall at 8, 8+1+4 = 13, 18 and 23.
constexpr size_t kUuidDashes[] = {8, 13, 18, 23};

bool isUuid(const std::string& s) {
  if (s.size() != kUuidLength) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    bool dash = std::find(std::begin(kUuidDashes), std::end(kUuidDashes), i) != std::end(kUuidDashes);
    if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

bool allDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A token that stays the same for the same identifiers (FNV-1a over both), so runs are repeatable.
std::string tokenFor(const std::string& appId, const std::string& sender) {
  constexpr uint64_t kOffset = 14695981039346656037ull, kPrime = 1099511628211ull;
  uint64_t h = kOffset;
  for (unsigned char c : appId + "|" + sender) h = (h ^ c) * kPrime;
  // Two hex digits for each of the 8 bytes plus the terminator: 17.
  char buf[2 * sizeof h + 1];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return std::string("sim-") + buf;
}

}  // namespace

SimulatedOneSignal::SimulatedOneSignal(Scheduler& scheduler, const SimulationSettings& settings)
    : later_(scheduler), settings_(settings) {}

bool SimulatedOneSignal::init(const std::string& appId, const std::string& senderNumber, bool alertInFront) {
  // Only the first call counts; true means registration was scheduled, not that the identifiers
  // are well formed.
  if (initialised_) return false;
  initialised_ = true;
  alertInFront_ = alertInFront;
  later_.after(settings_.pushRegisterMs, [this, appId, senderNumber] { registerDevice(appId, senderNumber); });
  return true;
}

void SimulatedOneSignal::registerDevice(const std::string& appId, const std::string& senderNumber) {
  PushRegistrationError e;
  // The application id is checked first, so when both are bad only `invalid_app_id` is reported.
  if (!isUuid(appId)) e = {"invalid_app_id", "the application id '" + appId + "' is not a UUID"};
  else if (!allDigits(senderNumber)) e = {"invalid_sender", "the sender number '" + senderNumber + "' is not a number"};
  if (!e.id.empty()) {
    if (auto fn = registrationFailed_) fn(e);
    return;
  }
  // Stored before the handler runs, so `token()` already answers inside it.
  token_ = tokenFor(appId, senderNumber);
  if (auto fn = tokenRegistered_) fn(token_);
}

bool SimulatedOneSignal::sendTags(const std::map<std::string, std::string>& tags) {
  if (!initialised_) return false;
  // Merges: a repeated key takes the new value, and keys not named here stay.
  for (const auto& [k, v] : tags) tags_[k] = v;
  return true;
}

bool SimulatedOneSignal::notify(PushKind kind, const std::string& title, const std::string& message) {
  if (!initialised_) return false;
  // Received, received, opened gives badges 1, 2, 0.
  badge_ = kind == PushKind::Received ? badge_ + 1 : 0;
  if (kind == PushKind::Received && alertInFront_) {
    alertShown_ = true;
    alertText_ = message;
  }
  PushNotification n{kind, nlohmann::json{{"title", title}, {"alert", message}, {"badge", badge_}}.dump(), badge_,
                     title};
  later_.after(0, [this, n] {
    if (auto fn = notification_) fn(n);
  });
  return true;
}

bool SimulatedOneSignal::dismissAlert() {
  if (!alertShown_) return false;
  alertShown_ = false;
  // Copied, so a notification arriving before the event runs cannot change the text reported.
  std::string text = alertText_;
  later_.after(0, [this, text] {
    if (auto fn = alertDismissed_) fn(text);
  });
  return true;
}

bool SimulatedOneSignal::failRegistration(const std::string& message) {
  if (!initialised_) return false;
  token_.clear();
  PushRegistrationError e{"registration_failed", message};
  later_.after(0, [this, e] {
    if (auto fn = registrationFailed_) fn(e);
  });
  return true;
}

}  // namespace bg
