#pragma once
// A clip: an instance of a clip class with numbered, labelled states, a state script per state, children
// built per span of states, display properties, pointer listeners, an optional glow and text.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clip/clip_class.h"
#include "platform/core/geometry.h"

namespace bg {

class Stage;
class Clip;

/// A weak handle to a clip: empty once the clip is discarded, even while its object still exists.
class ClipRef {
 public:
  ClipRef() = default;
  Clip* get() const { return alive_.expired() ? nullptr : *alive_.lock(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ClipRef& o) const { return get() == o.get(); }

 private:
  friend class Clip;
  explicit ClipRef(std::weak_ptr<Clip*> w) : alive_(std::move(w)) {}
  std::weak_ptr<Clip*> alive_;
};

enum class PointerKind { Press, Release, Click, Move };

struct PointerEvent {
  PointerKind kind = PointerKind::Press;
  Point pos;                      // design-view coordinates
  Clip* target = nullptr;         // the clip hit (nullptr when the event is on the bare view)
  Clip* currentTarget = nullptr;  // the clip whose listener runs (nullptr for whole-view listeners)
};

using PointerHandler = std::function<void(const PointerEvent&)>;

/// A glow highlight drawn around the clip's opaque pixels.
struct Glow {
  uint32_t color = 0xFF0000;  // 0xRRGGBB
  double alpha = 1;
  double blurX = 15, blurY = 15;
  int quality = 2;  // 1 low, 2 medium, 3 high
  bool operator==(const Glow&) const = default;
};

/// Listeners keyed by (kind, key): the key is the handler's identity, so attaching the same key twice
/// changes nothing and a handler can remove itself by its key while it runs.
class Listeners {
 public:
  /// Attaches `fn` under `key`; does nothing when that key is already attached for `kind`.
  void add(PointerKind kind, const std::string& key, PointerHandler fn);
  void remove(PointerKind kind, const std::string& key);
  bool has(PointerKind kind, const std::string& key) const;
  bool any(PointerKind kind) const;
  /// Calls every listener of `kind` attached now; listeners removed by an earlier one in the same call
  /// are skipped.
  void dispatch(const PointerEvent& e);
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    PointerKind kind;
    std::string key;
    std::shared_ptr<PointerHandler> fn;
  };
  std::vector<Entry> entries_;
};

class Clip {
 public:
  Clip(const ClipClass& cls, Stage& stage);
  virtual ~Clip();
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  // --- identity
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const ClipClass& clipClass() const { return *class_; }
  const std::string& className() const { return class_->name; }
  Clip* parent() const { return parent_; }
  Stage& stage() const { return *stage_; }
  ClipRef ref() const { return ClipRef(self_); }
  /// Path from the root of the tree, dot separated.
  std::string path() const;

  // --- states
  int currentFrame() const { return state_; }
  int totalFrames() const { return class_->states; }
  /// Label of the last labelled state at or before the current one ("at" that label).
  const std::string& currentLabel() const { return class_->labelAt(state_); }
  bool isPlaying() const { return playing_; }
  /// Shows `state` and stops there. Returns false (and does nothing) for a state the clip lacks.
  bool gotoAndStop(int state);
  bool gotoAndStop(const std::string& label);
  /// Shows `state` and plays on from it.
  bool gotoAndPlay(int state);
  bool gotoAndPlay(const std::string& label);
  void stop() { playing_ = false; }
  void play();
  /// Shows the next state and stops; at the last state nothing happens (no wrap).
  void nextFrame();
  /// Advances a playing clip by one state; called once per clip tick by the stage.
  void tick();

  /// Told of every state this clip shows, before that state's script runs (the driver's screen events).
  void setStateObserver(std::function<void(int)> fn) { observer_ = std::move(fn); }

  /// The script run each time the clip shows `state`. Code classes set these in their constructor.
  void addFrameScript(int state, std::function<void()> script);
  void addFrameScript(const std::string& label, std::function<void()> script);

  // --- children
  size_t numChildren() const { return children_.size(); }
  Clip* childAt(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  /// Direct child by instance name, or nullptr.
  Clip* child(std::string_view name) const;
  /// Descendant by dot path ("mv30.box1"), or nullptr.
  Clip* find(std::string_view path) const;
  /// Like find, but writes "no clip 'PATH' below 'WHERE'" to `why` when absent.
  Clip* find(std::string_view path, std::string* why) const;
  int childIndex(const Clip* c) const;
  /// Moves `c` to stacking place `index` (0 is the bottom; out of range clamps to the top).
  void setChildIndex(Clip* c, size_t index);
  /// Moves `c` to the top of this clip's children.
  void bringToFront(Clip* c) { setChildIndex(c, children_.size()); }
  /// Adds a clip made by code on top of the children (it lives until removed or until this clip goes).
  Clip* addChild(std::unique_ptr<Clip> c);
  /// Takes `c` out of the tree; it is destroyed once the current dispatch or tick is over.
  void removeChild(Clip* c);

  // --- display properties (parent coordinates)
  double x() const { return at_.x; }
  double y() const { return at_.y; }
  double scaleX() const { return at_.scaleX; }
  double scaleY() const { return at_.scaleY; }
  double rotation() const { return at_.rotation; }
  double alpha() const { return at_.alpha; }
  bool visible() const { return at_.visible; }
  void setX(double v);
  void setY(double v);
  void setPos(double x, double y);
  void setScaleX(double v);
  void setScaleY(double v);
  void setScale(double v) { setScaleX(v), setScaleY(v); }
  void setRotation(double v);
  void setAlpha(double v);
  void setVisible(bool v);
  const Placement& placement() const { return at_; }
  /// Visible everywhere up to the root.
  bool shown() const;

  /// Transform from this clip's coordinates to its parent's.
  Affine localTransform() const;
  /// Transform from this clip's coordinates to the design view.
  Affine worldTransform() const;
  /// Bounds of the visible content (pictures, texts, children) in design-view coordinates.
  Rect bounds() const;
  /// Bounds in this clip's own coordinates.
  Rect localBounds() const;
  /// True when an opaque pixel of this clip's visible content lies under `p` (design-view coordinates).
  bool opaqueAt(Point p) const;
  /// The same with this clip's world transform given (saves recomputing it down a tree walk).
  bool opaqueAtWith(Point p, const Affine& world) const;
  /// The same for the clip's own pictures and text only, not its children.
  bool ownOpaqueAt(Point p, const Affine& world) const;

  // --- pointer input
  /// Input for the clip itself (it can be the target of an event).
  bool mouseEnabled() const { return mouseEnabled_; }
  void setMouseEnabled(bool v) { mouseEnabled_ = v; }
  /// Input for the clip's children; when off, hits on children make this clip the target.
  bool mouseChildren() const { return mouseChildren_; }
  void setMouseChildren(bool v) { mouseChildren_ = v; }
  /// Both switches at once: input off for the clip and all its children.
  void setInput(bool on) { mouseEnabled_ = on, mouseChildren_ = on; }
  /// A clickable clip shows the hand cursor.
  bool buttonMode() const { return buttonMode_; }
  void setButtonMode(bool v);
  Listeners& listeners() { return listeners_; }
  const Listeners& listeners() const { return listeners_; }
  void on(PointerKind k, const std::string& key, PointerHandler fn) { listeners_.add(k, key, std::move(fn)); }
  void off(PointerKind k, const std::string& key) { listeners_.remove(k, key); }

  // --- glow
  const std::optional<Glow>& glow() const { return glow_; }
  void setGlow(std::optional<Glow> g);

  // --- text (only for text fields)
  bool isText() const { return textDef_.has_value(); }
  const TextDef* textDef() const { return textDef_ ? &*textDef_ : nullptr; }
  const std::string& text() const { return text_; }
  void setText(std::string t);

  // --- used by the runtime
  /// Builds the children of state 1, shows it and runs its script; autoplay classes then play.
  void enterFirstState();
  void makeText(const TextDef& def);
  /// Pictures of the current state with their placement, for drawing and hit tests.
  struct ShownArt {
    const ArtDef* def;
    Placement at;
  };
  std::vector<ShownArt> shownArt() const;
  /// Marks this clip and everything below as discarded: refs go empty, listeners, timers and tweens stop.
  void discardTree();

 private:
  void show(int state, bool playAfter);
  void rebuildChildrenFor(int oldState, int newState);
  void applyKeyframes();
  void markDirty();
  static std::string path_or_root(const Clip* c);

  const ClipClass* class_;
  Stage* stage_;
  std::shared_ptr<Clip*> self_;
  std::string name_;
  Clip* parent_ = nullptr;
  std::vector<std::unique_ptr<Clip>> children_;
  std::vector<const ChildDef*> childDefs_;  // parallel to children_; nullptr for clips added by code
  int state_ = 0;
  bool playing_ = false;
  Placement at_;
  bool mouseEnabled_ = true, mouseChildren_ = true, buttonMode_ = false;
  Listeners listeners_;
  std::map<int, std::function<void()>> scripts_;
  std::function<void(int)> observer_;
  std::optional<Glow> glow_;
  std::optional<TextDef> textDef_;
  std::string text_;
};

}  // namespace bg
