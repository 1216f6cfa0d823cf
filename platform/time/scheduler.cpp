#include "platform/time/scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bg {

namespace {

constexpr Micros kMicrosPerSecond = 1'000'000;
constexpr Micros kMinRepeatPeriod = kMicrosPerMs;  // a repeating timer of 0 ms would never let time move
constexpr double kBackOvershoot = 1.70158;         // the usual back-out overshoot

Micros toMicros(double ms) { return Micros(std::llround(std::max(0.0, ms) * double(kMicrosPerMs))); }

}  // namespace

double ease(Ease e, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (e) {
    case Ease::Linear: return t;
    case Ease::Default:  // quadratic ease-out
      return t * (2 - t);
    case Ease::SineIn: return 1 - std::cos(t * M_PI / 2);
    case Ease::BackOut: {
      double u = t - 1;
      return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
    }
  }
  return t;
}

struct Scheduler::Task {
  uint64_t id = 0;
  uint64_t seq = 0;  // creation order: ties at one moment run in the order they were made
  Micros due = 0;    // timers: next firing; tweens: end time
  Micros period = 0;
  bool repeat = false;
  bool hasOwner = false;
  ClipRef owner;
  std::function<void()> fn;
  // tweens
  Micros start = 0;
  Ease easing = Ease::Default;
  std::optional<double> from[4], to[4];  // x, y, scaleX, scaleY
};

Scheduler::Scheduler(int rate) : rate_(std::max(1, rate)) {}

TaskHandle Scheduler::addTimer(double ms, bool repeat, std::function<void()> fn, ClipRef owner) {
  auto t = std::make_shared<Task>();
  t->id = nextId_++;
  t->seq = nextSeq_++;
  t->period = repeat ? std::max(kMinRepeatPeriod, toMicros(ms)) : toMicros(ms);
  t->due = now_ + t->period;
  t->repeat = repeat;
  t->hasOwner = bool(owner);
  t->owner = owner;
  t->fn = std::move(fn);
  timers_.push_back(t);
  return {t->id};
}

TaskHandle Scheduler::every(double ms, std::function<void()> fn, ClipRef owner) {
  return addTimer(ms, true, std::move(fn), owner);
}

TaskHandle Scheduler::after(double ms, std::function<void()> fn, ClipRef owner) {
  return addTimer(ms, false, std::move(fn), owner);
}

namespace {

double get(const Clip& c, int i) {
  switch (i) {
    case 0: return c.x();
    case 1: return c.y();
    case 2: return c.scaleX();
    default: return c.scaleY();
  }
}

void put(Clip& c, int i, double v) {
  switch (i) {
    case 0: c.setX(v); break;
    case 1: c.setY(v); break;
    case 2: c.setScaleX(v); break;
    default: c.setScaleY(v); break;
  }
}

}  // namespace

TaskHandle Scheduler::tween(Clip& clip, TweenTo to, double ms, Ease easing, std::function<void()> done) {
  auto t = std::make_shared<Task>();
  t->id = nextId_++;
  t->seq = nextSeq_++;
  t->start = now_;
  t->due = now_ + toMicros(ms);
  t->hasOwner = true;
  t->owner = clip.ref();
  t->fn = std::move(done);
  t->easing = easing;
  std::optional<double> target[4] = {to.x, to.y, to.scaleX, to.scaleY};
  for (int i = 0; i < 4; ++i) {
    if (!target[i]) continue;
    t->from[i] = get(clip, i);
    t->to[i] = target[i];
  }
  // A new tween takes over the properties it moves from older tweens of the same clip; an older tween
  // left with nothing to move is dropped without its completion.
  for (auto& o : tweens_) {
    if (o->owner.get() != &clip) continue;
    bool left = false;
    for (int i = 0; i < 4; ++i) {
      if (target[i]) o->to[i].reset(), o->from[i].reset();
      left = left || o->to[i].has_value();
    }
    if (!left) o->id = 0;
  }
  std::erase_if(tweens_, [](const auto& o) { return o->id == 0; });
  tweens_.push_back(t);
  return {t->id};
}

void Scheduler::cancel(TaskHandle& h) {
  if (!h) return;
  for (auto* list : {&timers_, &tweens_})
    for (auto& t : *list)
      if (t->id == h.id) t->id = 0;
  std::erase_if(timers_, [](const auto& t) { return t->id == 0; });
  std::erase_if(tweens_, [](const auto& t) { return t->id == 0; });
  h = {};
}

bool Scheduler::active(TaskHandle h) const {
  if (!h) return false;
  for (const auto* list : {&timers_, &tweens_})
    for (const auto& t : *list)
      if (t->id == h.id) return !t->hasOwner || bool(t->owner);
  return false;
}

void Scheduler::cancelTweens(const Clip& clip) {
  std::erase_if(tweens_, [&](const auto& t) {
    Clip* c = t->owner.get();
    if (c == &clip || !c) {
      t->id = 0;
      return true;
    }
    return false;
  });
}

size_t Scheduler::tweenCount() const { return tweens_.size(); }

Micros Scheduler::tickAtOrAfter(Micros t) const {
  // Tick k falls at floor(k * 1e6 / rate); the grid is computed from k, so it never drifts.
  Micros k = (t * rate_ + kMicrosPerSecond - 1) / kMicrosPerSecond;
  while (k * kMicrosPerSecond / rate_ < t) ++k;
  return k * kMicrosPerSecond / rate_;
}

std::optional<Micros> Scheduler::nextDue() const {
  std::optional<Micros> best;
  auto consider = [&](Micros m) {
    if (!best || m < *best) best = m;
  };
  for (const auto& t : timers_) consider(t->due);
  for (const auto& t : tweens_) consider(t->due);
  bool wantTick = !tweens_.empty() || (tickWanted_ && tickWanted_());
  if (wantTick) consider(std::max(nextTick_, tickAtOrAfter(now_)));
  return best;
}

std::optional<Micros> Scheduler::nextWake(Micros slack) const {
  std::optional<Micros> first = nextDue();
  if (!first || !tweens_.empty() || (tickWanted_ && tickWanted_())) return first;
  Micros last = *first;
  for (const auto& t : timers_) {
    if (t->due > *first + slack) continue;
    if (!t->repeat) return first;  // a one-shot (a success delay, a guard) is never held back
    last = std::max(last, t->due);
  }
  return last;
}

void Scheduler::updateTweens(Micros t) {
  // Progress every tween to `t`; those that end by then take their exact targets and complete in the order
  // of their end times (then creation), each callback seeing the clock at that tween's end.
  std::vector<std::shared_ptr<Task>> ending;
  auto list = tweens_;
  for (const auto& tw : list) {
    if (tw->id == 0) continue;
    Clip* c = tw->owner.get();
    if (!c) {
      tw->id = 0;
      continue;
    }
    Micros span = tw->due - tw->start;
    double p = span <= 0 ? 1.0 : double(std::min(t, tw->due) - tw->start) / double(span);
    double k = ease(tw->easing, p);
    for (int i = 0; i < 4; ++i)
      if (tw->to[i]) put(*c, i, tw->due <= t ? *tw->to[i] : *tw->from[i] + (*tw->to[i] - *tw->from[i]) * k);
    if (tw->due <= t) ending.push_back(tw);
  }
  std::erase_if(tweens_, [&](const auto& tw) {
    return tw->id == 0 || std::find(ending.begin(), ending.end(), tw) != ending.end();
  });
  std::sort(ending.begin(), ending.end(),
            [](const auto& a, const auto& b) { return a->due != b->due ? a->due < b->due : a->seq < b->seq; });
  for (const auto& tw : ending) {
    if (tw->id == 0) continue;
    tw->id = 0;
    if (tw->fn) tw->fn();
  }
}

void Scheduler::advanceTo(Micros target) {
  // Order of work at one moment (fixed, and relied on by the game):
  //   1. timers due now, by due time then creation order (a repeating timer is rescheduled before it runs);
  //   2. tweens progressed to now, completions in end-time order;
  //   3. at a clip tick: the tick handler (playing clips advance a state, display-tick handlers, drawing).
  // Moments are visited in time order, so work scheduled by work runs at its own exact time.
  while (true) {
    std::optional<Micros> next = nextDue();
    if (!next || *next > target) break;
    now_ = std::max(now_, *next);

    for (;;) {
      std::shared_ptr<Task> due;
      for (const auto& t : timers_)
        if (t->id != 0 && t->due <= now_ && (!due || t->due < due->due || (t->due == due->due && t->seq < due->seq)))
          due = t;
      if (!due) break;
      if (due->hasOwner && !due->owner) {
        due->id = 0;
      } else {
        if (due->repeat) due->due += due->period;
        else due->id = 0;
        auto fn = due->fn;
        fn();
      }
      std::erase_if(timers_, [](const auto& t) { return t->id == 0; });
    }

    updateTweens(now_);

    Micros tickTime = std::max(nextTick_, tickAtOrAfter(now_));
    if (tickTime == now_) {
      bool wanted = !tweens_.empty() || (tickWanted_ && tickWanted_());
      nextTick_ = now_ + 1;
      if (wanted && onTick_) onTick_();
    }
  }
  if (target > now_) {
    now_ = target;
    updateTweens(now_);
  }
}

}  // namespace bg
