#pragma once
// The six scenes, the arrows between them, and the close-ups that open and close: a part of the root
// controller.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/clip/clip.h"
#include "platform/driver/field_registry.h"

namespace bg {

class Shell;
class SaveRecord;

class SceneNavigation {
 public:
  /// Puts every inventory icon back into its first state; each arrow does it first.
  using RestIconsFn = std::function<void()>;
  /// The arrows put the strip's icons at rest through `restIcons`.
  SceneNavigation(Shell& root, RestIconsFn restIcons) : root_(root), restIcons_(std::move(restIcons)) {}

  /// The open, or last opened, close-up (`MClip`), or nullptr.
  Clip* MClip() const { return mClip_.get(); }

  /// Shows the arrows of the current scene (hiding all four first) and attaches their handlers.
  void BtnVisible_Fun();
  /// Makes the eligible close-ups of scene `n` (1..6) clickable (`Bg1_Fun` .. `Bg6_Fun`).
  void Bg_Fun(int n);
  void Bg1_Fun() { Bg_Fun(1); }
  void Bg2_Fun() { Bg_Fun(2); }
  void Bg3_Fun() { Bg_Fun(3); }
  void Bg4_Fun() { Bg_Fun(4); }
  void Bg5_Fun() { Bg_Fun(5); }
  void Bg6_Fun() { Bg_Fun(6); }
  /// Opens the clicked close-up of scene `n` (`bg1_fun` .. `bg6_fun`).
  void bg_fun(int n, const PointerEvent& e);
  /// The arrows, on press.
  void Right_btnFun(const PointerEvent& e);
  void Left_btnFun(const PointerEvent& e);
  void Up_btnFun(const PointerEvent& e);
  void Down_btnFun(const PointerEvent& e);
  /// Shows the open close-up zoomed and refreshes the arrows.
  void BlackTweenFun1();
  /// Re-selects screen `cframe`.
  void BlackTweenFun();
  /// The script of scene screen `screen` (4..9), run each time it is shown.
  void sceneScreen(int screen);
  /// Registers the navigation's fields with the script driver.
  void registerFields(FieldRegistry& root);
  /// Hands the save record the check of the restored position: an open close-up closes back to the scene it
  /// was restored in.
  void addRestoreChecks(SaveRecord& record);
  /// The root's children this part looks up: the arrows, each scene container, its close-ups and their
  /// inner views.
  static std::vector<std::string> neededChildren();
  /// The labels of the root view the navigation goes to: one a scene.
  static std::vector<std::string> neededLabels();
  /// Dot path from the root to close-up `mv` k (1..39) in its scene's container.
  static std::string closeUpPath(int k);
  /// Leaves the puzzle handlers of close-ups mv30 (ball ring) and, when closing, mv4 (leaf lock) clean.
  void ballRingChecks(bool onClose);
  /// Hides all four arrows.
  void hideArrows();
  /// Shows close-up `mv` (number k, in its scene container) zoomed as the open one, in front of the others,
  /// as a continued game finds it; the state store's close-up fields are the caller's.
  void showZoomed(Clip& mv, int k);

 private:
  void walk(int direction);

  Shell& root_;
  RestIconsFn restIcons_;
  ClipRef mClip_;
  std::map<int, int> stackPlace_;  // close-up k's stacking place before it was brought to the front (`ind`)
};

}  // namespace bg
