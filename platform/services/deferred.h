#pragma once
// Work a simulated service queues on the clock. Its events are delivered from here, never inside the
// call that caused them; whatever is still queued when the owner goes is dropped.
#include <functional>
#include <memory>

#include "platform/time/scheduler.h"

namespace bg {

/// A service's queue of later work on the one clock.
class Deferred {
 public:
  /// Queues on `scheduler`, which must outlive the work it runs.
  explicit Deferred(Scheduler& scheduler) : scheduler_(scheduler) {}
  Deferred(const Deferred&) = delete;
  Deferred& operator=(const Deferred&) = delete;

  /// Runs `fn` after `ms` milliseconds; 0 runs it on the clock's next pass, after the caller returns.
  TaskHandle after(double ms, std::function<void()> fn) { return scheduler_.after(ms, guard(std::move(fn))); }
  /// `fn` wrapped so that it does nothing once this queue's owner is gone (for callbacks handed out).
  std::function<void()> guard(std::function<void()> fn) const {
    std::weak_ptr<bool> alive = alive_;
    return [alive, fn = std::move(fn)] {
      if (alive.lock()) fn();
    };
  }
  /// Drops queued work; safe on stale and empty handles.
  void cancel(TaskHandle& h) { scheduler_.cancel(h); }
  /// The clock's time.
  Micros now() const { return scheduler_.now(); }

 private:
  Scheduler& scheduler_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace bg
