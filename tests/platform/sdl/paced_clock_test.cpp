// The paced virtual clock of a recording or a replay, in-process: a replay's keys and the tick
// fall due as zolt2-script's clock delivers them, a break lands inside the wait it ended, and
// tick waits keep their pace.
#include "platform/sdl/paced_clock.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/ticker.h"

namespace {

struct TickLog {
  int Count = 0;
  bool KeyWaiting[8] = {};
};
TickLog Ticks;

void CountTick() {
  if (Ticks.Count < 8) Ticks.KeyWaiting[Ticks.Count] = KeyPressed();
  ++Ticks.Count;
}

class PacedClock : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlatformCore();
    Ticks = TickLog{};
  }
  void TearDown() override { ResetPlatformCore(); }
};

ScriptKey Key(int64_t time_us, ScriptKeyKind kind, uint8_t code) {
  ScriptKey key{};
  key.TimeUs = time_us;
  key.Kind = kind;
  key.Code = code;
  return key;
}

TEST_F(PacedClock, AReplaysKeysComeBeforeTheTickOfTheSameMoment) {
  PacedClockStart(true, {Key(100000, ScriptKeyKind::Ordinary, 'a'), Key(100000, ScriptKeyKind::Extended, ScanCode::Up),
                         Key(2 * TickPeriodUs, ScriptKeyKind::Ordinary, 'b')});
  SetTickHandler(CountTick);
  PacedTickStart();
  PacedAdvanceTo(100000);
  EXPECT_EQ(PacedNowUs(), 100000);
  EXPECT_EQ(Ticks.Count, 1);  // at 54925 us
  EXPECT_FALSE(Ticks.KeyWaiting[0]);
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), ScanCode::Up);
  EXPECT_EQ(PacedNextTickUs(), 2 * TickPeriodUs);
  int64_t next_key = 0;
  ASSERT_TRUE(PacedNextKeyUs(next_key));
  EXPECT_EQ(next_key, 2 * TickPeriodUs);
  PacedAdvanceTo(PacedNextTickUs());
  EXPECT_EQ(Ticks.Count, 2);
  EXPECT_TRUE(Ticks.KeyWaiting[1]) << "the key of the tick's moment was not queued before the tick";
  EXPECT_FALSE(PacedNextKeyUs(next_key));
  PacedTickStop();
  PacedAdvanceTo(PacedNowUs() + 10 * TickPeriodUs);
  EXPECT_EQ(Ticks.Count, 2);
  SetTickHandler(nullptr);
}

TEST_F(PacedClock, ABreakFallsInsideTheWaitItEnded) {
  PacedClockStart(false, {});
  EXPECT_FALSE(PacedClockReplays());
  PacedAdvanceTo(500000);
  // Between waits, the game has just read at this time: a break is the next read's.
  EXPECT_EQ(PacedBreakTimeUs(), 500000);
  PacedDeadline(500000 + TickPeriodUs, true);
  const int64_t in_wait = PacedBreakTimeUs();
  EXPECT_GT(in_wait, 500000);
  EXPECT_LE(in_wait, 500000 + TickPeriodUs);
  PacedAdvanceTo(500000 + TickPeriodUs);
  PacedKeyWaitStarts();
  EXPECT_GT(PacedBreakTimeUs(), 500000 + TickPeriodUs);
}

TEST_F(PacedClock, TickWaitsKeepThePaceAndADelayCountsFromNow) {
  PacedClockStart(false, {});
  const SteadyTime first = PacedDeadline(TickPeriodUs, false);
  PacedAdvanceTo(TickPeriodUs);
  const SteadyTime second = PacedDeadline(2 * TickPeriodUs, false);
  EXPECT_EQ(second - first, std::chrono::microseconds(TickPeriodUs));
  PacedAdvanceTo(2 * TickPeriodUs);
  const auto before = std::chrono::steady_clock::now();
  const SteadyTime delay_end = PacedDeadline(2 * TickPeriodUs + 400000, true);
  EXPECT_GE(delay_end - before, std::chrono::microseconds(400000));
  EXPECT_LE(delay_end - before, std::chrono::microseconds(450000));
}

}  // namespace
