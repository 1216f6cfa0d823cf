#pragma once
// The stage: the top of the clip tree (the game's root view and an overlay layer above it for the
// simulated services), pointer routing, whole-view listeners, display-tick handlers, dragging, the
// cursor, and the clip tick that advances playing clips.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clip/assets.h"
#include "platform/clip/clip.h"
#include "platform/clip/touch_slop.h"
#include "platform/time/scheduler.h"

namespace bg {

/// What a pointer event came from: a finger's touch may reach a small target beside it (touch_slop.h).
enum class PointerSource { Mouse, Touch };

class Stage {
 public:
  Stage(const AssetLibrary& assets, Scheduler& scheduler);
  ~Stage();

  const AssetLibrary& assets() const { return assets_; }
  Scheduler& scheduler() { return scheduler_; }
  double width() const { return assets_.settings().width; }
  double height() const { return assets_.settings().height; }

  /// Builds the root view from the settings' root class (its first state and script run). `beforeEnter`
  /// sees the root before its first state is shown, e.g. to observe its screens from the first one.
  void buildRoot(const std::function<void(Clip&)>& beforeEnter = {});
  Clip* root() const { return root_; }
  /// Layer above the root view, drawn last and hit first; not affected by the root's input switch.
  Clip& overlay() const { return *overlay_; }
  /// The invisible top clip holding root and overlay.
  Clip& top() const { return *top_; }

  /// A new clip of class `className` (code class when the class names one), in its first state.
  /// Returns nullptr for an unknown class.
  std::unique_ptr<Clip> build(const std::string& className, const std::string& name);
  std::unique_ptr<Clip> build(const ClipClass& cls, const std::string& name);
  /// A new clip that has not entered its first state yet (the runtime places it first, then enters).
  std::unique_ptr<Clip> make(const ClipClass& cls, const std::string& name);
  /// A new text field built from `def`.
  std::unique_ptr<Clip> makeText(const TextDef& def, const std::string& name);

  /// Clip by dot path from the root view ("Clip5.mv30.box1"), or nullptr; `why` tells what is missing.
  Clip* find(std::string_view path, std::string* why = nullptr) const;

  // --- pointer input, in design-view coordinates
  void pointerDown(Point p, PointerSource from = PointerSource::Mouse);
  void pointerUp(Point p, PointerSource from = PointerSource::Mouse);
  void pointerMove(Point p, PointerSource from = PointerSource::Mouse);
  Point pointer() const { return pointer_; }
  bool pointerIsDown() const { return down_; }
  /// Topmost clip with input on whose opaque pixels lie under `p`, or nullptr.
  Clip* hitTest(Point p) const;
  /// The target of an event at `p` from `from`: the exact hit, or for a touch that hits no reactive clip the
  /// reactive clip its slop reaches (touchSlopTarget), if any.
  Clip* targetAt(Point p, PointerSource from) const;
  /// A finger's minimum target in design pixels, for touches from now on (the host sets it from the screen's
  /// size); zero, the default, makes touches hit exactly as the mouse does.
  void setTouchMinimum(TouchMinimum min) { touchMinimum_ = min; }
  TouchMinimum touchMinimum() const { return touchMinimum_; }
  /// Whole-view listeners: they receive every event after it bubbled through the clips.
  void on(PointerKind k, const std::string& key, PointerHandler fn) { listeners_.add(k, key, std::move(fn)); }
  void off(PointerKind k, const std::string& key) { listeners_.remove(k, key); }
  bool hasListener(PointerKind k, const std::string& key) const { return listeners_.has(k, key); }
  /// `clip` follows the pointer with its origin on it, until stopDrag.
  void startDrag(Clip& clip);
  void stopDrag();
  Clip* dragging() const { return drag_.get(); }
  /// The system pointer shown or hidden.
  void setPointerVisible(bool v);
  bool pointerVisible() const { return pointerVisible_; }
  /// Whether the pointer is over a clickable clip (hand cursor).
  bool handCursor() const { return hand_; }

  // --- display ticks
  /// `fn` runs on every clip tick until removed; keyed like pointer listeners.
  void onTick(const std::string& key, std::function<void()> fn);
  void offTick(const std::string& key);
  bool hasTick(const std::string& key) const;

  // --- drawing
  bool dirty() const { return dirty_; }
  void markDirty() { dirty_ = true; }
  void clearDirty() { dirty_ = false; }
  /// Called when the cursor shape or the pointer's visibility changes.
  void setCursorObserver(std::function<void()> fn) { cursorObserver_ = std::move(fn); }

  // --- used by the runtime
  /// A discarded clip is kept until the current dispatch or tick is over, then destroyed.
  void bury(std::unique_ptr<Clip> c);
  /// Destroys what was buried; called by the loops between pieces of work.
  void collect();
  /// One clip tick: playing clips advance one state (tree order), then the display-tick handlers run.
  void tick();
  /// Whether the next clip tick has any work (a playing clip, a tick handler, a drag, a dirty view).
  bool tickWanted() const;

 private:
  void dispatch(PointerKind kind, Point p, Clip* target);
  bool inputBlocked(const Clip* target) const;
  void followDrag();
  void updateCursor();
  /// `world`: c's transform to the view; `opaque` set when c's content lies under p.
  Clip* hitIn(Clip& c, Point p, const Affine& world, bool& opaque) const;

  const AssetLibrary& assets_;
  Scheduler& scheduler_;
  std::unique_ptr<ClipClass> topClass_, overlayClass_, textClass_;
  std::unique_ptr<Clip> topOwner_;
  Clip* top_ = nullptr;
  Clip* root_ = nullptr;
  Clip* overlay_ = nullptr;
  Listeners listeners_;
  struct TickEntry {
    std::string key;
    std::shared_ptr<std::function<void()>> fn;
  };
  std::vector<TickEntry> ticks_;
  Point pointer_;
  bool down_ = false;
  ClipRef pressTarget_;
  ClipRef drag_;
  bool pointerVisible_ = true, hand_ = false;
  TouchMinimum touchMinimum_;
  bool dirty_ = true;
  std::function<void()> cursorObserver_;
  std::vector<std::unique_ptr<Clip>> graveyard_;
};

}  // namespace bg
