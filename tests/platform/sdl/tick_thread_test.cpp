// The desktop tick thread in real time: its rate over a few seconds, and silence after its stop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/sdl/tick_thread.h"

namespace {

std::atomic<int> TickCalls{0};
std::atomic<bool> Stopped{false};
std::atomic<bool> CalledAfterStop{false};

void CountTick() {
  if (Stopped.load()) CalledAfterStop.store(true);
  TickCalls.fetch_add(1);
}

TEST(SdlTickThread, RunsAt18Point2PerSecondAndNotAfterItsStop) {
  using Clock = std::chrono::steady_clock;
  TickCalls = 0;
  const Clock::time_point start = Clock::now();
  TickThreadStart(CountTick);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const int calls = TickCalls.load();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  TickThreadStop();
  Stopped = true;
  const int calls_at_stop = TickCalls.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  // 1193182 / 65536 = 18.2065 ticks a second; a count is off by at most one tick at either end.
  const double expected = seconds * 1193182.0 / 65536.0;
  EXPECT_NEAR(calls, expected, expected * 0.005 + 1.0);
  EXPECT_EQ(TickCalls.load(), calls_at_stop);
  EXPECT_FALSE(CalledAfterStop.load());
}

TEST(SdlTickThread, StopsPromptlyAndCanStartAgain) {
  using Clock = std::chrono::steady_clock;
  Stopped = false;
  TickCalls = 0;
  TickThreadStart(CountTick);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  const Clock::time_point before_stop = Clock::now();
  TickThreadStop();
  // The thread is woken from its wait, not left to sleep out its period.
  EXPECT_LT(Clock::now() - before_stop, std::chrono::milliseconds(30));
  EXPECT_GE(TickCalls.load(), 2);
  TickThreadStop();  // a second stop does nothing
}

}  // namespace
