#pragma once
// The notice that a save could not be kept (a full or read-only disk, the browser's storage full or
// refused): a small strip at the top of the scene on the overlay layer, taking no input, so play goes on
// beneath it. It stays kShownMs from the moment the player is back in the game and goes at once when a later
// save is kept.
#include "platform/clip/stage.h"

namespace bg {

class SaveNotice {
 public:
  /// Clip class (assets/clips/shell.json) and instance name of the notice.
  static constexpr const char* kClass = "SaveNotice";
  static constexpr const char* kName = "save_notice";
  /// How long the notice is shown.
  static constexpr double kShownMs = 5000;

  explicit SaveNotice(Stage& stage) : stage_(stage) {}
  ~SaveNotice() { hide(); }
  SaveNotice(const SaveNotice&) = delete;
  SaveNotice& operator=(const SaveNotice&) = delete;

  /// Puts the notice up (again) for kShownMs.
  void show();
  /// Takes the notice down.
  void hide();
  /// True while the notice is up.
  bool shown() const { return clip_.get() != nullptr; }

 private:
  Stage& stage_;
  ClipRef clip_;
  TaskHandle timer_;
};

}  // namespace bg
