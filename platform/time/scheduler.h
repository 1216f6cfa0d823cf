#pragma once
// The one clock of the process and everything that runs on it: repeating and one-shot timers, tweens of
// position and scale, and the clip tick at the clip rate. Work happens at exact due times, in time order,
// so a run on the virtual clock is exact and repeatable.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/clip/clip.h"

namespace bg {

/// Time in microseconds since the scheduler started.
using Micros = int64_t;
inline constexpr Micros kMicrosPerMs = 1000;

/// A stale-safe handle of a timer or a tween: `active` turns false once it fired for good or was stopped.
struct TaskHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

enum class Ease { Default, SineIn, BackOut, Linear };

/// Eased progress for t in [0, 1].
double ease(Ease e, double t);

/// Target values of a tween; properties left empty are not touched.
struct TweenTo {
  std::optional<double> x{}, y{}, scaleX{}, scaleY{};
};

class Scheduler {
 public:
  /// `rate` is the clip rate in ticks per second.
  explicit Scheduler(int rate);

  Micros now() const { return now_; }
  int rate() const { return rate_; }

  /// Runs `fn` every `ms` milliseconds, first after one period. An `owner` drops the timer when it goes.
  TaskHandle every(double ms, std::function<void()> fn, ClipRef owner = {});
  /// Runs `fn` once after `ms` milliseconds.
  TaskHandle after(double ms, std::function<void()> fn, ClipRef owner = {});
  /// Moves and scales `clip` to `to` over `ms` milliseconds; `done` runs at the exact end time.
  TaskHandle tween(Clip& clip, TweenTo to, double ms, Ease ease, std::function<void()> done = {});
  /// Stops a timer or tween without running it; safe on stale and empty handles.
  void cancel(TaskHandle& h);
  bool active(TaskHandle h) const;
  /// Stops every tween of `clip` (no completion callbacks).
  void cancelTweens(const Clip& clip);
  size_t tweenCount() const;

  /// The work done at each clip tick, after the timers and tweens due at that moment.
  void setTickHandler(std::function<void()> fn) { onTick_ = std::move(fn); }
  /// Whether clip ticks are needed now (something plays or listens); idle ticks are skipped.
  void setTickWanted(std::function<bool()> fn) { tickWanted_ = std::move(fn); }

  /// Runs, in time order, everything due up to and including `t`, and leaves the clock at `t`.
  void advanceTo(Micros t);
  void advanceBy(Micros d) { advanceTo(now_ + d); }
  /// Time of the next piece of work, or nullopt when nothing is pending (for the window loop's wait).
  std::optional<Micros> nextDue() const;
  /// When a loop waiting in real time may wake next: nextDue(), or, while nothing but repeating timers is
  /// pending (no tween, no clip tick wanted, no one-shot due by then), the last of those due within
  /// `slack` of the first, so that timers of one period but different phases cost one wake-up, not one
  /// each. Work still runs at its own time on the clock; only its real-time moment moves, by under `slack`.
  std::optional<Micros> nextWake(Micros slack) const;
  /// Time of the clip tick at or after `t`.
  Micros tickAtOrAfter(Micros t) const;

 private:
  struct Task;
  TaskHandle addTimer(double ms, bool repeat, std::function<void()> fn, ClipRef owner);
  void updateTweens(Micros t);

  int rate_;
  Micros now_ = 0;
  Micros nextTick_ = 1;  // earliest time the next clip tick may fall (ticks already run lie before it; the first falls
                         // one period after the start)
  uint64_t nextId_ = 1;
  uint64_t nextSeq_ = 1;
  std::vector<std::shared_ptr<Task>> timers_;
  std::vector<std::shared_ptr<Task>> tweens_;
  std::function<void()> onTick_;
  std::function<bool()> tickWanted_;
};

}  // namespace bg
