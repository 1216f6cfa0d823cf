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
  /// Every way out of the process passes through a deactivation first, so a game in play is saved.
  void quitting() override;

  /// The root controller, once the root view is built.
  Ads* ads() const { return ads_; }

 private:
  Ads* ads_ = nullptr;
  bool active_ = true;
};

/// The build settings the host needs: the store's host and this app's id in the store.
HostSettings gameHostSettings();

}  // namespace bg
