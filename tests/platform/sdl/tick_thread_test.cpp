// The desktop tick thread in real time: its rate over a few seconds, and silence after its stop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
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

using Clock = std::chrono::steady_clock;
std::atomic<int64_t> LastTickNs{0};

void StampTick() {
  LastTickNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
  TickCalls.fetch_add(1);
}

double MsSince(Clock::time_point start, int64_t stamp_ns) {
  return std::chrono::duration<double, std::milli>(Clock::time_point(std::chrono::nanoseconds(stamp_ns)) - start)
      .count();
}

TEST(SdlTickThread, AHoldStopsTheTickAndTheResumeKeepsWhatWasLeftOfThePeriod) {
  using namespace std::chrono_literals;
  const double period_ms = std::chrono::duration<double, std::milli>(TickPeriod(1)).count();
  TickCalls = 0;
  const Clock::time_point start = Clock::now();
  TickThreadStart(StampTick);
  // Held 25 ms after the first tick, about 30 ms before the second.
  while (TickCalls.load() < 1) std::this_thread::sleep_for(1ms);
  const double first_ms = MsSince(start, LastTickNs.load());
  std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double, std::milli>(first_ms + 25)));
  const Clock::time_point held = Clock::now();
  TickThreadHold();
  TickThreadHold();  // a second hold changes nothing
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(TickCalls.load(), 1) << "a tick while held";
  const Clock::time_point resumed = Clock::now();
  TickThreadResume();
  TickThreadResume();
  while (TickCalls.load() < 3) std::this_thread::sleep_for(1ms);
  TickThreadStop();
  const double held_ms = std::chrono::duration<double, std::milli>(resumed - held).count();
  const double second_ms = MsSince(start, LastTickNs.load()) - period_ms;  // the third tick, one period back
  // The second tick comes one period after the first plus the time held; the third keeps the pace.
  std::printf("first tick %.2f ms, held %.2f ms, second tick at %.2f ms (wanted %.2f)\n", first_ms, held_ms,
              second_ms, first_ms + period_ms + held_ms);
  // Within 10 ms (wake-ups run late on a machine busy with sanitized builds); a resume that
  // lost the rest of the period or kept the held time would be 25 ms or more off.
  EXPECT_NEAR(second_ms, first_ms + period_ms + held_ms, 10.0);
}

}  // namespace
