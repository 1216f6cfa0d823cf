#pragma once
// The rating prompt simulated on the desktop. It counts launches and events in memory for this run, shows
// itself once its conditions are met (or when asked), and waits for the player's choice, which comes from
// the script driver. Rating opens the store's rating page through the link opener.
#include <string>

#include "platform/services/deferred.h"
#include "platform/services/rate_prompt.h"
#include "platform/services/simulation.h"

namespace bg {

/// A rating prompt that counts in memory and is answered through the script driver.
class SimulatedRatePrompt final : public RatePrompt {
 public:
  /// The player's answers to the prompt.
  enum class Choice { Rate, Later, Never };

  /// Events run on `scheduler`; the rating page opens through the settings' link opener.
  SimulatedRatePrompt(Scheduler& scheduler, const SimulationSettings& settings);

  bool supported() const override { return true; }
  void create(const RatePromptSetup& setup) override;
  void appLaunched() override;
  void showNow(const std::string& title, const std::string& message) override;
  /// Opens "https://HOST/store/apps/details?id=APP" from the settings; nothing when either is missing.
  void openRatingPage() override;
  void setInlineStoreView(bool inlineView) override { inlineStoreView_ = inlineView; }
  bool ratedThisVersion() const override { return rated_; }
  bool conditionsMet() const override;
  void countEvent() override;
  std::string version() const override;

  // --- the service's own side: the script driver's commands
  /// The player answers the prompt on screen; false when it is not showing. Rating opens the rating
  /// page; "later" starts the counts again; "never" stops the prompt from showing itself.
  bool choose(Choice choice);
  /// The prompt comes up as if its conditions had just been met (with the title and message it was created
  /// with); false when it was not created or is showing already.
  bool bringUp();
  /// The next time the prompt is to show, the store cannot be reached and it is not displayed.
  void goOffline() { offlineNext_ = true; }

  /// Whether the prompt is on screen.
  bool showing() const { return showing_; }
  /// The title and message of the prompt on screen or last shown.
  const std::string& shownTitle() const { return title_; }
  const std::string& shownMessage() const { return message_; }
  /// Whether the store page would open inside the app.
  bool inlineStoreView() const { return inlineStoreView_; }
  /// The address `openRatingPage` opens, "" when the settings lack the host or the app id.
  std::string ratingPageUrl() const;

 private:
  void display(const std::string& title, const std::string& message);
  void promptIfDue();
  void restartCounts();

  Deferred later_;
  SimulationSettings settings_;
  bool created_ = false;
  RatePromptSetup setup_;
  Micros countingSince_ = 0;
  int launches_ = 0, events_ = 0;
  bool rated_ = false, never_ = false, showing_ = false, offlineNext_ = false;
  bool inlineStoreView_ = false;
  std::string title_, message_;
};

}  // namespace bg
