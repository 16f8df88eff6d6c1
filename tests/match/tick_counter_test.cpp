// The tick handler's counter: capped at 10000, and safe against the match loop's resets.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "match/match_loop.h"

namespace {

TEST(TimerTick, CountsOnePerTickAndStaysAt10000) {
  TickCount.store(0);
  for (int i = 0; i < 3; ++i) TimerTick();
  EXPECT_EQ(TickCount.load(), 3);
  // About 9 minutes without a reset: the count stops at 10000 and never wraps.
  for (int i = 0; i < 10005; ++i) TimerTick();
  EXPECT_EQ(TickCount.load(), 10000);
  TickCount.store(9999);
  TimerTick();
  TimerTick();
  EXPECT_EQ(TickCount.load(), 10000);
}

TEST(TimerTick, ResetsAndTicksOnAnotherThreadNeverLeaveTheRange) {
  TickCount.store(0);
  std::atomic<bool> done{false};
  std::thread ticker([&done] {
    for (int i = 0; i < 30000; ++i) TimerTick();
    done.store(true);
  });
  int resets = 0;
  bool in_range = true;
  while (!done.load()) {
    if (++resets % 64 == 0) TickCount.store(0);
    const int16_t seen = TickCount.load();
    in_range = in_range && seen >= 0 && seen <= 10000;
  }
  ticker.join();
  EXPECT_TRUE(in_range);
  // With no reset after it, a long enough run of ticks ends at the cap.
  for (int i = 0; i < 10000; ++i) TimerTick();
  EXPECT_EQ(TickCount.load(), 10000);
}

}  // namespace
