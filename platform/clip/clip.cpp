/*
 * Runs the tree of clips: state changes, children, placement, bounds and hit tests. Changes of
 * state go through `show`, which rebuilds the children for the new state, applies their keyframes
 * and then runs the state's script. Scripts and handlers may change the tree while it is being
 * walked, so the code checks the state again after running them and hands removed clips to the
 * stage instead of destroying them on the spot. `children_` and `childDefs_` must be changed
 * together, index for index.
 */
#include "platform/clip/clip.h"

#include <algorithm>

#include "platform/clip/stage.h"
#include "platform/render/picture.h"

namespace bg {

// ---------------------------------------------------------------- Listeners

void Listeners::add(PointerKind kind, const std::string& key, PointerHandler fn) {
  // The first handler under a key stays; a second `add` does not replace it.
  if (has(kind, key)) return;
  entries_.push_back({kind, key, std::make_shared<PointerHandler>(std::move(fn))});
}

void Listeners::remove(PointerKind kind, const std::string& key) {
  std::erase_if(entries_, [&](const Entry& e) { return e.kind == kind && e.key == key; });
}

bool Listeners::has(PointerKind kind, const std::string& key) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.kind == kind && e.key == key; });
}

bool Listeners::any(PointerKind kind) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.kind == kind; });
}

void Listeners::dispatch(const PointerEvent& e) {
  // Copy first: a handler may add or remove listeners, itself included, while the list is walked.
  std::vector<std::shared_ptr<PointerHandler>> fns;
  for (const auto& en : entries_)
    if (en.kind == e.kind) fns.push_back(en.fn);
  for (const auto& fn : fns) {
    // The test compares the handler object, not the key, so a key removed and attached again
    // during this dispatch waits for the next event.
    bool stillAttached = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& en) { return en.fn == fn; });
    if (stillAttached) (*fn)(e);
  }
}

// ---------------------------------------------------------------- Clip

Clip::Clip(const ClipClass& cls, Stage& stage) : class_(&cls), stage_(&stage), self_(std::make_shared<Clip*>(this)) {}

Clip::~Clip() = default;

// Stops below the stage's root or overlay and leaves their names out, so a box1 inside an mv30
// that sits on the root gives "mv30.box1".
std::string Clip::path() const {
  std::string p = name_;
  for (const Clip* c = parent_; c && c->parent_; c = c->parent_) {
    if (c == stage_->root() || c == &stage_->overlay()) break;
    p = c->name_ + "." + p;
  }
  return p;
}

bool Clip::gotoAndStop(int state) {
  if (state < 1 || state > class_->states) return false;
  show(state, false);
  return true;
}

// An unknown label becomes state 0, which the range check refuses.
bool Clip::gotoAndStop(const std::string& label) { return gotoAndStop(class_->stateOf(label)); }

bool Clip::gotoAndPlay(int state) {
  if (state < 1 || state > class_->states) return false;
  show(state, true);
  return true;
}

bool Clip::gotoAndPlay(const std::string& label) { return gotoAndPlay(class_->stateOf(label)); }

void Clip::play() {
  // At the last state there is nothing to play on to, so the clip stays stopped.
  if (state_ < class_->states) playing_ = true;
}

void Clip::nextFrame() {
  if (state_ < class_->states) show(state_ + 1, false);
  else playing_ = false;
}

void Clip::tick() {
  if (!playing_) return;
  if (state_ >= class_->states) {
    playing_ = false;
    return;
  }
  show(state_ + 1, true);
  if (state_ == class_->states) playing_ = false;  // a playing clip stops at its last state
}

void Clip::addFrameScript(int state, std::function<void()> script) { scripts_[state] = std::move(script); }

void Clip::addFrameScript(const std::string& label, std::function<void()> script) {
  // A label the class lacks is passed over and the script is dropped.
  if (int s = class_->stateOf(label)) addFrameScript(s, std::move(script));
}

void Clip::enterFirstState() {
  // State 0 means not yet entered; a clip that already shows a state is left as it is.
  if (state_ != 0) return;
  show(1, class_->autoplay);
}

void Clip::show(int state, bool playAfter) {
  // Set before the early return, so `gotoAndPlay` on the current state still starts it playing,
  // and before the script runs, so a `stop` in the script holds.
  playing_ = playAfter && state < class_->states;
  // Showing the state already shown does not run its script again.
  if (state == state_) return;
  int old = state_;
  state_ = state;
  markDirty();
  // The observer runs before the children are rebuilt, so it still finds those of the old state.
  if (observer_) observer_(state);
  rebuildChildrenFor(old, state);
  if (state_ != state) return;  // a child's script moved this clip on; that move did the rest
  applyKeyframes();
  auto it = scripts_.find(state);
  if (it != scripts_.end()) {
    auto script = it->second;  // the script may replace the table entry while it runs
    script();
  }
}

void Clip::rebuildChildrenFor(int oldState, int newState) {
  // Leaving a span discards the child.
  for (size_t i = children_.size(); i-- > 0;) {
    const ChildDef* def = childDefs_[i];
    // Going from the back keeps the remaining indices valid as entries are erased. Clips added by
    // code have no definition and stay.
    if (def && !def->span.contains(newState)) removeChild(children_[i].get());
  }
  // Entering a span builds the child afresh, in stacking order of the definitions, below clips added by code.
  const auto& defs = class_->children;
  for (size_t d = 0; d < defs.size(); ++d) {
    const ChildDef& def = defs[d];
    // With a span of 2 to 4, going from 2 to 3 keeps the child and going from 5 to 3 builds a new
    // one. A child that code removed inside its span is not rebuilt until the span is entered
    // again.
    bool was = oldState >= 1 && def.span.contains(oldState);
    if (!def.span.contains(newState) || was) continue;
    std::unique_ptr<Clip> c;
    if (def.text) {
      c = stage_->makeText(*def.text, def.name);
    } else if (const ClipClass* cls = stage_->assets().find(def.className)) {
      c = stage_->make(*cls, def.name);
    }
    if (!c) continue;  // the loader has checked classes; nothing to build otherwise
    c->parent_ = this;
    c->at_ = placementAt(def.at, def.keys, newState);
    size_t pos = children_.size();
    for (size_t i = 0; i < children_.size(); ++i) {
      const ChildDef* other = childDefs_[i];
      // The definitions lie in one vector, so their addresses follow stacking order. With the
      // first and third present, the second goes in at index 1, below the third.
      if (!other || other > &def) {
        pos = i;
        break;
      }
    }
    Clip* raw = c.get();
    children_.insert(children_.begin() + long(pos), std::move(c));
    childDefs_.insert(childDefs_.begin() + long(pos), &def);
    // The child is already placed and in the tree, so its first script can reach its parent.
    raw->enterFirstState();
    // The child's script moved this clip on, and the nested `show` has already built the children
    // of that later state.
    if (state_ != newState) return;
  }
}

void Clip::applyKeyframes() {
  for (size_t i = 0; i < children_.size(); ++i) {
    const ChildDef* def = childDefs_[i];
    // Children without keys keep the placement code gave them; those with keys have it overwritten
    // at each new state.
    if (!def || def->keys.empty()) continue;
    Placement p = placementAt(def->at, def->keys, state_);
    Clip& c = *children_[i];
    c.at_ = p;
    c.markDirty();
  }
}

void Clip::markDirty() { stage_->markDirty(); }

Clip* Clip::child(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

Clip* Clip::find(std::string_view path) const { return find(path, nullptr); }

// Takes one name at a time, so "mv30.box1" looks for mv30 here and then box1 inside it. On failure
// `why` names the deepest clip reached; on success it is left untouched.
Clip* Clip::find(std::string_view path, std::string* why) const {
  const Clip* at = this;
  size_t start = 0;
  while (at) {
    size_t dot = path.find('.', start);
    std::string_view part = path.substr(start, dot == std::string_view::npos ? path.npos : dot - start);
    Clip* next = at->child(part);
    if (!next) {
      if (why) {
        std::string where = path_or_root(at);
        *why = "no clip '" + std::string(path) + "' below '" + where + "' (missing '" + std::string(part) + "')";
      }
      return nullptr;
    }
    if (dot == std::string_view::npos) return next;
    at = next;
    start = dot + 1;
  }
  return nullptr;
}

std::string Clip::path_or_root(const Clip* c) {
  std::string p = c->path();
  return p.empty() ? std::string("root") : p;
}

int Clip::childIndex(const Clip* c) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == c) return int(i);
  return -1;
}

void Clip::setChildIndex(Clip* c, size_t index) {
  int from = childIndex(c);
  if (from < 0) return;
  // The limit is the last index after the erase below: with three children, `bringToFront` passes
  // 3, which becomes 2, the end of the remaining two.
  index = std::min(index, children_.size() - 1);
  auto owned = std::move(children_[size_t(from)]);
  const ChildDef* def = childDefs_[size_t(from)];
  children_.erase(children_.begin() + from);
  childDefs_.erase(childDefs_.begin() + from);
  children_.insert(children_.begin() + long(index), std::move(owned));
  childDefs_.insert(childDefs_.begin() + long(index), def);
  markDirty();
}

Clip* Clip::addChild(std::unique_ptr<Clip> c) {
  if (!c) return nullptr;
  if (c->parent_) return nullptr;
  c->parent_ = this;
  Clip* raw = c.get();
  children_.push_back(std::move(c));
  // Without a definition the clip is tied to no span and gets no keyframes.
  childDefs_.push_back(nullptr);
  if (raw->state_ == 0) raw->enterFirstState();
  markDirty();
  return raw;
}

void Clip::removeChild(Clip* c) {
  int i = childIndex(c);
  if (i < 0) return;
  auto owned = std::move(children_[size_t(i)]);
  children_.erase(children_.begin() + i);
  childDefs_.erase(childDefs_.begin() + i);
  owned->discardTree();
  owned->parent_ = nullptr;
  markDirty();
  // The removal may come from the clip's own script or handler, so the object has to outlive this
  // call.
  stage_->bury(std::move(owned));
}

void Clip::discardTree() {
  // `self_` is the lasting owner of the handle, so dropping it empties each `ClipRef` at once,
  // though the object still exists.
  self_.reset();
  playing_ = false;
  listeners_.clear();
  stage_->scheduler().cancelTweens(*this);
  for (auto& c : children_) c->discardTree();
}

// ---------------------------------------------------------------- display properties

void Clip::setX(double v) {
  if (at_.x != v) at_.x = v, markDirty();
}
void Clip::setY(double v) {
  if (at_.y != v) at_.y = v, markDirty();
}
void Clip::setPos(double x, double y) { setX(x), setY(y); }
void Clip::setScaleX(double v) {
  if (at_.scaleX != v) at_.scaleX = v, markDirty();
}
void Clip::setScaleY(double v) {
  if (at_.scaleY != v) at_.scaleY = v, markDirty();
}
void Clip::setRotation(double v) {
  if (at_.rotation != v) at_.rotation = v, markDirty();
}
void Clip::setAlpha(double v) {
  // Clamped before the comparison, so setting 1.5 on a clip already at 1 does not mark the stage
  // dirty.
  v = std::clamp(v, 0.0, 1.0);
  if (at_.alpha != v) at_.alpha = v, markDirty();
}
void Clip::setVisible(bool v) {
  if (at_.visible != v) at_.visible = v, markDirty();
}
void Clip::setButtonMode(bool v) { buttonMode_ = v; }
void Clip::setGlow(std::optional<Glow> g) {
  if (glow_ != g) glow_ = g, markDirty();
}
void Clip::setText(std::string t) {
  if (text_ != t) text_ = std::move(t), markDirty();
}
void Clip::makeText(const TextDef& def) {
  textDef_ = def;
  text_ = def.value;
}

// Looks at the visible flags alone; a clip with alpha 0 still counts as shown.
bool Clip::shown() const {
  for (const Clip* c = this; c; c = c->parent_)
    if (!c->at_.visible) return false;
  return true;
}

Affine Clip::localTransform() const { return Affine::fromParts(at_.x, at_.y, at_.scaleX, at_.scaleY, at_.rotation); }

Affine Clip::worldTransform() const {
  Affine m = localTransform();
  // Each parent is multiplied on the left, so a point passes through the innermost transform
  // first.
  for (const Clip* c = parent_; c; c = c->parent_) m = c->localTransform() * m;
  return m;
}

// Art whose placement is invisible is included too, so callers must check `visible` themselves.
std::vector<Clip::ShownArt> Clip::shownArt() const {
  std::vector<ShownArt> out;
  for (const auto& a : class_->art)
    if (a.span.contains(state_)) out.push_back({&a, placementAt(a.at, a.keys, state_)});
  return out;
}

Rect Clip::localBounds() const {
  Rect r;
  for (const auto& a : class_->art) {
    if (!a.span.contains(state_) || !a.picture) continue;
    Placement p = placementAt(a.at, a.keys, state_);
    if (!p.visible) continue;
    r = r.united(Affine::fromParts(p.x, p.y, p.scaleX, p.scaleY, p.rotation)
                     .mapRect({0, 0, a.picture->width(), a.picture->height()}));
  }
  // The whole text box counts, however short the text is.
  if (textDef_) r = r.united({0, 0, textDef_->width, textDef_->height});
  for (const auto& c : children_) {
    if (!c->at_.visible) continue;
    Rect cb = c->localBounds();
    if (!cb.empty()) r = r.united(c->localTransform().mapRect(cb));
  }
  return r;
}

Rect Clip::bounds() const {
  Rect lb = localBounds();
  // A clip without content still gives a position: a rectangle of no size at its origin in the
  // design view.
  if (lb.empty()) {
    Point o = worldTransform().apply({0, 0});
    return {o.x, o.y, 0, 0};
  }
  return worldTransform().mapRect(lb);
}

// Tests this clip's own visible flag but not those of its parents; `shown` covers them.
bool Clip::opaqueAt(Point p) const { return at_.visible && opaqueAtWith(p, worldTransform()); }

bool Clip::opaqueAtWith(Point p, const Affine& world) const {
  if (ownOpaqueAt(p, world)) return true;
  for (const auto& c : children_)
    if (c->at_.visible && c->opaqueAtWith(p, world * c->localTransform())) return true;
  return false;
}

bool Clip::ownOpaqueAt(Point p, const Affine& world) const {
  for (const auto& a : class_->art) {
    if (!a.span.contains(state_) || !a.picture) continue;
    Placement pl = placementAt(a.at, a.keys, state_);
    if (!pl.visible) continue;
    Affine m = world * Affine::fromParts(pl.x, pl.y, pl.scaleX, pl.scaleY, pl.rotation);
    // A scale of 0 leaves no area to hit and no inverse to map the point with.
    if (!m.invertible()) continue;
    // Brings the point into the picture's own coordinates: with the picture at x 100 and scale 2
    // in an unmoved clip, a point at x 150 falls on 25.
    Point l = m.inverse().apply(p);
    if (a.picture->opaqueAt(l.x, l.y)) return true;
  }
  if (textDef_) {
    if (!world.invertible()) return false;
    Point l = world.inverse().apply(p);
    // A text field is hit anywhere in its box, between the letters too.
    if (Rect{0, 0, textDef_->width, textDef_->height}.contains(l)) return true;
  }
  return false;
}

}  // namespace bg
