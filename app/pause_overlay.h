#pragma once
// The options/pause overlay of the scenes (the root's `mute_bg`): the effects switch, the instructions
// panel with its close button, the button that ends the pause and the rate button.
#include <memory>

#include "platform/clip/assets.h"
#include "platform/clip/clip.h"

namespace bg {

class Ads;

class PauseOverlay final : public Clip {
 public:
  /// Code class name of the overlay in the assets.
  static constexpr const char* kCode = "Symbol137copy_113";

  /// Registers the set-up as the script of state 1.
  PauseOverlay(const ClipClass& cls, Stage& stage);

 private:
  /// The set-up of state 1: panel hidden, switch showing the effects setting, buttons wired.
  void setUp();
  /// The root controller, or nullptr when the overlay is placed under another root.
  Ads* root() const;
  /// Shows or hides the instructions panel, when the art has one.
  void showPanel(bool on);
};

/// Adds the overlay's factory under its code class name.
void registerPauseOverlay(CodeClasses& code);

}  // namespace bg
