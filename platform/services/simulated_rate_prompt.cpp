/*
 * Decides when to ask for a rating and carries the answer back to the game. Creation stores the
 * limits and starts the counts; each launch or event counted afterwards checks the limits and may
 * put the prompt up. Every route to the screen goes through display, which allows one prompt at a
 * time, and choose takes it down again. Handlers run from tasks queued with no delay, after the
 * state has changed.
 */
#include "platform/services/simulated_rate_prompt.h"

namespace bg {

namespace {

constexpr const char* kVersion = "1.0 (simulated)";
constexpr Micros kMicrosPerDay = Micros(24) * 60 * 60 * 1000 * kMicrosPerMs;

}  // namespace

SimulatedRatePrompt::SimulatedRatePrompt(Scheduler& scheduler, const SimulationSettings& settings)
    : later_(scheduler), settings_(settings) {}

void SimulatedRatePrompt::create(const RatePromptSetup& setup) {
  if (created_) return;
  created_ = true;
  setup_ = setup;
  restartCounts();
  // The launch of this run is announced once the app is running.
  later_.after(0, [this] {
    if (auto fn = appLaunched_) fn();
  });
}

void SimulatedRatePrompt::restartCounts() {
  countingSince_ = later_.now();
  launches_ = 0;
  events_ = 0;
}

std::string SimulatedRatePrompt::version() const { return kVersion; }

bool SimulatedRatePrompt::conditionsMet() const {
  if (!created_) return false;
  Micros days = (later_.now() - countingSince_) / kMicrosPerDay;
  // All three limits must be reached together. With a limit of 2 days, 47 hours of counting is not
  // enough, however many launches and events there were.
  return days >= setup_.daysUntilPrompt && launches_ >= setup_.launchesUntilPrompt &&
         events_ >= setup_.eventsUntilPrompt;
}

void SimulatedRatePrompt::appLaunched() {
  if (!created_) return;
  ++launches_;
  promptIfDue();
}

void SimulatedRatePrompt::countEvent() {
  if (!created_) return;
  ++events_;
  promptIfDue();
}

void SimulatedRatePrompt::promptIfDue() {
  // An earlier "rate" or "never" silences only this automatic route; showNow and bringUp still
  // display the prompt.
  if (!rated_ && !never_ && conditionsMet()) display(setup_.title, setup_.message);
}

void SimulatedRatePrompt::showNow(const std::string& title, const std::string& message) {
  if (created_) display(title, message);
}

void SimulatedRatePrompt::display(const std::string& title, const std::string& message) {
  if (showing_) return;
  if (offlineNext_) {
    // Used up by one attempt. The prompt stays down and the counts are kept, so the next counted
    // launch or event can try again.
    offlineNext_ = false;
    later_.after(0, [this] {
      if (auto fn = notDisplayed_) fn();
    });
    return;
  }
  showing_ = true;
  title_ = title;
  message_ = message;
  later_.after(0, [this] {
    if (auto fn = displayed_) fn();
  });
}

bool SimulatedRatePrompt::bringUp() {
  if (!created_ || showing_) return false;
  display(setup_.title, setup_.message);
  return true;
}

bool SimulatedRatePrompt::choose(Choice choice) {
  if (!showing_) return false;
  showing_ = false;
  // Points at the member instead of copying it, so the task calls whichever handler is set when it
  // runs.
  std::function<void()>* handler = nullptr;
  switch (choice) {
    case Choice::Rate:
      rated_ = true;
      openRatingPage();
      handler = &didRate_;
      break;
    case Choice::Later:
      // The days start again too, so the prompt must meet all its limits afresh.
      restartCounts();
      handler = &declinedToRate_;
      break;
    case Choice::Never:
      never_ = true;
      handler = &willNeverRate_;
      break;
  }
  later_.after(0, [handler] {
    if (auto fn = *handler) fn();
  });
  return true;
}

std::string SimulatedRatePrompt::ratingPageUrl() const {
  if (settings_.storeHost.empty() || settings_.storeAppId.empty()) return "";
  return "https://" + settings_.storeHost + "/store/apps/details?id=" + settings_.storeAppId;
}

void SimulatedRatePrompt::openRatingPage() {
  std::string url = ratingPageUrl();
  // With no address or no opener nothing opens, yet choosing to rate still counts as rated.
  if (!url.empty() && settings_.openLink) settings_.openLink(url);
}

}  // namespace bg
