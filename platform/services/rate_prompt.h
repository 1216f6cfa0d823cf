#pragma once
// The rate-this-app prompt binding: a store prompt that may show itself once its conditions are met, can
// be shown at once, and can send the player straight to the store's rating page.
#include <functional>
#include <string>

namespace bg {

/// Everything the prompt is created with.
struct RatePromptSetup {
  std::string storeId;  // the app's identifier in the store
  std::string title, message;
  std::string rateButton, laterButton, neverButton;
  /// The prompt shows itself only once all three are reached: days since the first launch, launches,
  /// and significant events counted.
  int daysUntilPrompt = 0, launchesUntilPrompt = 0, eventsUntilPrompt = 0;
};

/// The rating prompt. An implementation whose `supported` is false does nothing at all.
class RatePrompt {
 public:
  virtual ~RatePrompt() = default;

  /// Whether the prompt exists on this platform.
  virtual bool supported() const = 0;
  /// Creates the prompt; the app-launched notice follows once the app is running.
  virtual void create(const RatePromptSetup& setup) = 0;
  /// Tells the prompt the app was launched: counts a launch and shows the prompt when its conditions are met.
  virtual void appLaunched() = 0;
  /// Shows the prompt now, whatever the conditions, with this title and message.
  virtual void showNow(const std::string& title, const std::string& message) = 0;
  /// Opens the store's rating page for this app at once, without the prompt.
  virtual void openRatingPage() = 0;
  /// Whether the store page opens inside the app rather than in the store.
  virtual void setInlineStoreView(bool inlineView) = 0;
  /// Whether the player rated this version of the app.
  virtual bool ratedThisVersion() const = 0;
  /// Whether the conditions for the prompt to show itself are met.
  virtual bool conditionsMet() const = 0;
  /// Counts one significant event; shows the prompt when that meets its conditions.
  virtual void countEvent() = 0;
  /// The binding's version text.
  virtual std::string version() const = 0;

  /// The app was launched (the cue to call `appLaunched`).
  void onAppLaunched(std::function<void()> fn) { appLaunched_ = std::move(fn); }
  /// The player chose to rate.
  void onDidRate(std::function<void()> fn) { didRate_ = std::move(fn); }
  /// The player asked to be reminded later.
  void onDeclinedToRate(std::function<void()> fn) { declinedToRate_ = std::move(fn); }
  /// The player asked never to be asked again.
  void onWillNeverRate(std::function<void()> fn) { willNeverRate_ = std::move(fn); }
  /// The prompt could not be shown (no connection to the store).
  void onNotDisplayed(std::function<void()> fn) { notDisplayed_ = std::move(fn); }
  /// The prompt is on screen.
  void onDisplayed(std::function<void()> fn) { displayed_ = std::move(fn); }

 protected:
  std::function<void()> appLaunched_, didRate_, declinedToRate_, willNeverRate_, notDisplayed_, displayed_;
};

}  // namespace bg
