#pragma once
// The game as the host runs it: its code classes, its fields for the script driver, and the lifecycle
// passed on to the root controller.
#include "platform/host/host.h"

namespace bg {

class Ads;

class BramblegateGame final : public Game {
 public:
  void registerClasses(CodeClasses& code, Host& host) override;
  void registerFields(FieldRegistry& state, FieldRegistry& root) override;
  void activate() override;
  void deactivate() override;
  void coveredByAdvert(bool covered) override;
  /// Every way out of the process passes through a deactivation first, so a game in play is saved.
  void quitting() override;

  /// The root controller, once the root view is built.
  Ads* ads() const { return ads_; }

 private:
  /// Runs the root's activation or deactivation when being in front and uncovered changes.
  void follow();

  Ads* ads_ = nullptr;
  bool active_ = true;   // the root controller was last told the app is in front
  bool inFront_ = true;  // the platform's lifecycle: the app is in front
  int covers_ = 0;       // full-screen adverts over the game: an interstitial, a video, or both
};

/// The build settings the host needs: the store's host and this app's id in the store.
HostSettings gameHostSettings();

}  // namespace bg
