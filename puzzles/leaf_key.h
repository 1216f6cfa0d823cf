#pragma once
// The leaf lock's reward: the key of the exit door lies under four leaves. The player drags the leaves off
// (each eases a fifth of the way to the pointer on every display tick) and may drop them anywhere or park
// them on the basket `hit1`; the key can be taken only once a release or a parking leaves no leaf's heart
// `dd` over it. The lock view owns one LeafKey and calls `shown` from the script of its reward state "a4".
#include "platform/clip/clip.h"

namespace bg {

class LeafKey {
 public:
  /// Handler keys: on the whole view during a drag (the close button removes these two when it closes the
  /// close-up mid-drag), on each leaf, and on the key.
  static constexpr const char* kTick = "enter_fun";
  static constexpr const char* kRelease = "up_fun";
  static constexpr const char* kPress = "down_fun";
  static constexpr const char* kKeyClick = "key2Fun";
  /// Number of leaves `p1`..`p4`.
  static constexpr int kLeaves = 4;
  /// Share of the way to the pointer a dragged leaf covers each display tick.
  static constexpr double kEase = 0.2;

  /// For the lock view `view`, which holds `key2`, `p1`..`p4` and `hit1` in its reward state.
  explicit LeafKey(Clip& view) : view_(&view) {}
  ~LeafKey();
  LeafKey(const LeafKey&) = delete;
  LeafKey& operator=(const LeafKey&) = delete;

  /// The reward state's script: the key hidden once taken, else the leaves made draggable.
  void shown();

  // --- fields of one visit
  bool dragged = false;  // a leaf is being dragged
  int count = 0;         // leaves whose heart covers the key at the last test
  ClipRef clip;          // the leaf being dragged

  /// Every leaf answers a press.
  void Fun();
  /// A press on `leaf`: it is raised and follows the pointer.
  void down_fun(Clip& leaf);
  /// Each display tick of a drag: the leaf eases toward the pointer, and parks once it touches `hit1`.
  void enter_fun();
  /// The release of a drag, anywhere: the leaf stays where it is and the key is judged.
  void up_fun();
  /// Counts the leaves whose heart covers the key.
  void CheckFun();
  /// The key becomes clickable while no leaf covers it (or is hidden once taken).
  void KeyFun();
  /// The key's click: it is taken into the strip.
  void key2Fun();

 private:
  Clip* key() const { return view_->child("key2"); }
  Clip* leaf(int k) const;
  void hookDrag();
  void unhookDrag();
  void judgeKey();
  void keyClickable(bool on);

  Clip* view_;
};

}  // namespace bg
