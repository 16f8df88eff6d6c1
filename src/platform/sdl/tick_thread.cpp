// The tick thread: absolute deadlines t0 + n * period, so the rate never drifts.
#include "platform/sdl/tick_thread.h"

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

namespace {

// Further behind than this (a suspended machine, a stopped process) the thread starts counting
// again from now instead of delivering the missed ticks in a burst.
constexpr int MaxTicksBehind = 4;

using Clock = std::chrono::steady_clock;

struct TickThreadState {
  std::jthread Thread;
  std::mutex Lock;
  std::condition_variable_any Wake;
  // Under Lock: whether the tick is held, since when, and the held time the thread has yet to
  // add to its deadlines.
  bool Held;
  Clock::time_point HeldSince;
  Clock::duration HeldFor;
};

TickThreadState Ticks;

bool HoldChanged() { return Ticks.Held || Ticks.HeldFor != Clock::duration::zero(); }

void RunTicks(std::stop_token stop, void (*on_tick)()) {
  Clock::time_point origin = Clock::now();
  int64_t n = 1;
  std::unique_lock<std::mutex> lock(Ticks.Lock);
  while (!stop.stop_requested()) {
    const Clock::time_point deadline = origin + std::chrono::duration_cast<Clock::duration>(TickPeriod(n));
    // Wakes at the deadline, or early when a stop is requested or the tick is held (both notify
    // the wait).
    const bool held = Ticks.Wake.wait_until(lock, stop, deadline, HoldChanged);
    if (stop.stop_requested()) break;
    if (held) {
      Ticks.Wake.wait(lock, stop, [] { return !Ticks.Held; });
      origin += Ticks.HeldFor;
      Ticks.HeldFor = Clock::duration::zero();
      continue;
    }
    lock.unlock();
    on_tick();
    lock.lock();
    ++n;
    const Clock::time_point now = Clock::now();
    if (now - deadline > TickPeriod(MaxTicksBehind)) {
      origin = now;
      n = 1;
    }
  }
}

}  // namespace

void TickThreadStart(void (*on_tick)()) {
  Ticks.Held = false;
  Ticks.HeldFor = Clock::duration::zero();
  Ticks.Thread = std::jthread([on_tick](std::stop_token stop) { RunTicks(stop, on_tick); });
}

void TickThreadStop() {
  if (!Ticks.Thread.joinable()) return;
  Ticks.Thread.request_stop();
  Ticks.Wake.notify_all();
  Ticks.Thread.join();
}

void TickThreadHold() {
  std::lock_guard<std::mutex> guard(Ticks.Lock);
  if (Ticks.Held) return;
  Ticks.Held = true;
  Ticks.HeldSince = Clock::now();
  Ticks.Wake.notify_all();
}

void TickThreadResume() {
  std::lock_guard<std::mutex> guard(Ticks.Lock);
  if (!Ticks.Held) return;
  Ticks.Held = false;
  Ticks.HeldFor += Clock::now() - Ticks.HeldSince;
  Ticks.Wake.notify_all();
}
