#include "platform/clip/stage.h"

#include <algorithm>

#include "platform/render/picture.h"

namespace bg {

namespace {

std::unique_ptr<ClipClass> builtinClass(const std::string& name) {
  auto c = std::make_unique<ClipClass>();
  c->name = name;
  c->states = 1;
  return c;
}

}  // namespace

Stage::Stage(const AssetLibrary& assets, Scheduler& scheduler)
    : assets_(assets),
      scheduler_(scheduler),
      topClass_(builtinClass("Stage")),
      overlayClass_(builtinClass("Overlay")),
      textClass_(builtinClass("TextField")) {
  topOwner_ = std::make_unique<Clip>(*topClass_, *this);
  top_ = topOwner_.get();
  top_->setName("stage");
  top_->enterFirstState();
  scheduler_.setTickHandler([this] { tick(); });
  scheduler_.setTickWanted([this] { return tickWanted(); });
}

Stage::~Stage() {
  scheduler_.setTickHandler({});
  scheduler_.setTickWanted({});
  if (top_) top_->discardTree();
  topOwner_.reset();
  graveyard_.clear();
}

void Stage::buildRoot(const std::function<void(Clip&)>& beforeEnter) {
  if (root_) return;
  // The overlay comes first so that the root's first script can already put things on it; it is moved
  // above the root afterwards.
  auto ov = std::make_unique<Clip>(*overlayClass_, *this);
  ov->setName("overlay");
  overlay_ = top_->addChild(std::move(ov));
  const ClipClass* cls = assets_.find(assets_.settings().root);
  std::unique_ptr<Clip> root = cls ? make(*cls, "root") : std::make_unique<Clip>(*topClass_, *this);
  root->setName("root");
  if (beforeEnter) beforeEnter(*root);
  root_ = root.get();
  top_->addChild(std::move(root));
  top_->bringToFront(overlay_);
}

std::unique_ptr<Clip> Stage::make(const ClipClass& cls, const std::string& name) {
  // The code class is the one the asset names, or else one registered under the clip class's own name.
  std::unique_ptr<Clip> c;
  const ClipFactory* f = assets_.code().find(cls.code.empty() ? cls.name : cls.code);
  if (f) c = (*f)(cls, *this);
  if (!c) c = std::make_unique<Clip>(cls, *this);
  c->setName(name);
  return c;
}

std::unique_ptr<Clip> Stage::makeText(const TextDef& def, const std::string& name) {
  auto c = std::make_unique<Clip>(*textClass_, *this);
  c->setName(name);
  c->makeText(def);
  c->setMouseEnabled(false);  // text fields are read-only and let clicks through to their parent
  return c;
}

std::unique_ptr<Clip> Stage::build(const ClipClass& cls, const std::string& name) {
  auto c = make(cls, name);
  c->enterFirstState();
  return c;
}

std::unique_ptr<Clip> Stage::build(const std::string& className, const std::string& name) {
  const ClipClass* cls = assets_.find(className);
  return cls ? build(*cls, name) : nullptr;
}

Clip* Stage::find(std::string_view path, std::string* why) const {
  if (!root_) {
    if (why) *why = "no root view yet";
    return nullptr;
  }
  if (path.empty() || path == "root") return root_;
  if (path == "overlay") return overlay_;
  if (path.starts_with("overlay.")) return overlay_->find(path.substr(8), why);
  return root_->find(path, why);
}

// ---------------------------------------------------------------- pointer input

Clip* Stage::hitIn(Clip& c, Point p, const Affine& world, bool& opaque) const {
  // Returns the target for a hit inside `c`'s content: its deepest enabled clip, or `c` itself when the
  // opaque pixel belongs to a child whose input is off or to `c`'s own pictures. A disabled clip lets the
  // hit fall to its parent, so a label over a button does not swallow the button's clicks. `opaque` tells
  // the caller whether any of `c`'s content lies under `p`, so no subtree is tested twice.
  opaque = false;
  if (!c.visible()) return nullptr;
  for (size_t i = c.numChildren(); i-- > 0;) {
    Clip* ch = c.childAt(i);
    if (!ch->visible()) continue;
    const Affine chWorld = world * ch->localTransform();
    if (c.mouseChildren()) {
      if (Clip* h = hitIn(*ch, p, chWorld, opaque)) return h;
      if (opaque) break;
    } else if (ch->opaqueAtWith(p, chWorld)) {
      opaque = true;
      break;
    }
  }
  // Own pictures and text only: children were tried above.
  if (!opaque) opaque = c.ownOpaqueAt(p, world);
  return opaque && c.mouseEnabled() ? &c : nullptr;
}

Clip* Stage::hitTest(Point p) const {
  for (size_t i = top_->numChildren(); i-- > 0;) {
    bool opaque = false;
    if (Clip* h = hitIn(*top_->childAt(i), p, top_->childAt(i)->worldTransform(), opaque)) return h;
  }
  return nullptr;
}

Clip* Stage::targetAt(Point p, PointerSource from) const {
  Clip* hit = hitTest(p);
  if (from != PointerSource::Touch || touchMinimum_.off()) return hit;
  // An exact hit on a reactive clip, or on anything inside one, wins over any slop.
  for (Clip* c = hit; c; c = c->parent())
    if (reactive(*c)) return hit;
  Clip* near = touchSlopTarget(*top_, p, touchMinimum_);
  return near ? near : hit;
}

bool Stage::inputBlocked(const Clip* target) const {
  // The root view's input switched off (DisabledFunc) silences the game: its clips and the whole-view
  // listeners. The overlay of the simulated services keeps working.
  if (!root_ || root_->mouseChildren()) return false;
  for (const Clip* c = target; c; c = c->parent())
    if (c == overlay_) return false;
  return true;
}

void Stage::dispatch(PointerKind kind, Point p, Clip* target) {
  if (inputBlocked(target)) return;
  std::vector<ClipRef> chain;
  for (Clip* c = target; c && c != top_; c = c->parent()) chain.push_back(c->ref());
  PointerEvent e{kind, p, target, nullptr};
  for (const auto& r : chain) {
    Clip* c = r.get();
    if (!c) continue;
    e.currentTarget = c;
    c->listeners().dispatch(e);
  }
  e.currentTarget = nullptr;
  listeners_.dispatch(e);
  collect();
}

void Stage::followDrag() {
  Clip* d = drag_.get();
  if (!d) return;
  Point local = pointer_;
  if (Clip* par = d->parent()) local = par->worldTransform().inverse().apply(pointer_);
  d->setPos(local.x, local.y);
}

void Stage::pointerDown(Point p, PointerSource from) {
  pointer_ = p;
  down_ = true;
  followDrag();
  Clip* target = targetAt(p, from);
  pressTarget_ = target ? target->ref() : ClipRef();
  dispatch(PointerKind::Press, p, target);
  updateCursor();
}

void Stage::pointerUp(Point p, PointerSource from) {
  pointer_ = p;
  down_ = false;
  followDrag();
  // The clip pressed receives the release wherever it happens; a click needs the release on its content
  // too (on it or on one of its children), and goes to the clip pressed.
  ClipRef pressed = pressTarget_;
  pressTarget_ = ClipRef();
  dispatch(PointerKind::Release, p, pressed.get());
  if (Clip* still = pressed.get()) {
    bool onIt = false;
    for (Clip* c = targetAt(p, from); c && !onIt; c = c->parent()) onIt = c == still;
    if (onIt) dispatch(PointerKind::Click, p, still);
  }
  updateCursor();
}

void Stage::pointerMove(Point p, PointerSource from) {
  pointer_ = p;
  followDrag();
  dispatch(PointerKind::Move, p, targetAt(p, from));
  updateCursor();
}

void Stage::startDrag(Clip& clip) {
  drag_ = clip.ref();
  followDrag();
}

void Stage::stopDrag() { drag_ = ClipRef(); }

void Stage::setPointerVisible(bool v) {
  if (pointerVisible_ == v) return;
  pointerVisible_ = v;
  if (cursorObserver_) cursorObserver_();
}

void Stage::updateCursor() {
  bool hand = false;
  for (Clip* c = hitTest(pointer_); c && !hand; c = c->parent()) hand = c->buttonMode();
  if (hand == hand_) return;
  hand_ = hand;
  if (cursorObserver_) cursorObserver_();
}

// ---------------------------------------------------------------- ticks

void Stage::onTick(const std::string& key, std::function<void()> fn) {
  if (hasTick(key)) return;
  ticks_.push_back({key, std::make_shared<std::function<void()>>(std::move(fn))});
}

void Stage::offTick(const std::string& key) {
  std::erase_if(ticks_, [&](const TickEntry& t) { return t.key == key; });
}

bool Stage::hasTick(const std::string& key) const {
  return std::any_of(ticks_.begin(), ticks_.end(), [&](const TickEntry& t) { return t.key == key; });
}

namespace {

void collectPlaying(Clip& c, std::vector<ClipRef>& out) {
  if (c.isPlaying()) out.push_back(c.ref());
  for (size_t i = 0; i < c.numChildren(); ++i) collectPlaying(*c.childAt(i), out);
}

bool anyPlaying(const Clip& c) {
  if (c.isPlaying()) return true;
  for (size_t i = 0; i < c.numChildren(); ++i)
    if (anyPlaying(*c.childAt(i))) return true;
  return false;
}

}  // namespace

void Stage::tick() {
  // 1. Playing clips advance one state each, in tree order (parents before children). The list is taken
  //    first: clips built by this tick's scripts start advancing on the next tick.
  std::vector<ClipRef> playing;
  collectPlaying(*top_, playing);
  for (const auto& r : playing)
    if (Clip* c = r.get()) c->tick();
  // 2. Display-tick handlers, each attached now; one removed by an earlier one is skipped.
  std::vector<std::shared_ptr<std::function<void()>>> fns;
  for (const auto& t : ticks_) fns.push_back(t.fn);
  for (const auto& fn : fns) {
    bool still = std::any_of(ticks_.begin(), ticks_.end(), [&](const TickEntry& t) { return t.fn == fn; });
    if (still) (*fn)();
  }
  collect();
}

bool Stage::tickWanted() const { return dirty_ || !ticks_.empty() || anyPlaying(*top_); }

void Stage::bury(std::unique_ptr<Clip> c) { graveyard_.push_back(std::move(c)); }

void Stage::collect() {
  // Destroying a clip may bury more (its children's scripts do not run, but be safe): loop until empty.
  while (!graveyard_.empty()) {
    auto dead = std::move(graveyard_);
    graveyard_.clear();
    dead.clear();
  }
}

}  // namespace bg
