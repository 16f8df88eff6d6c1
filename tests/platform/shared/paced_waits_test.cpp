// The paced waits of a window or a page against a real wait of the test's: each wait asks for
// the real deadline the paced clock gives, then moves the virtual clock by zolt2-script's rules.
#include "platform/shared/paced_waits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/backend.h"
#include "platform/clock/paced_clock.h"
#include "platform/console.h"
#include "platform/ticker.h"

namespace {

// The real clock, and the deadlines the waits asked for: the fake wait reaches each at once.
double RealMs = 0;
std::vector<double> Deadlines;
double TestClock() { return RealMs; }
void WaitUntil(double deadline_ms) {
  Deadlines.push_back(deadline_ms);
  RealMs = std::max(RealMs, deadline_ms);
}

int Ticks = 0;
void CountTick() { ++Ticks; }

// A recording's key wait on the real clock: the player takes 250 ms to type.
void TypeAfterAQuarterSecond() {
  RealMs += 250;
  EnqueueKey('k');
}

ScriptKey Key(int64_t time_us, uint8_t code) { return ScriptKeyAt(time_us, ScriptKeyKind::Ordinary, code); }

class PacedWaits : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlatformCore();
    RealMs = 1000;
    Deadlines.clear();
    Ticks = 0;
  }
  void TearDown() override { ResetPlatformCore(); }
};

TEST_F(PacedWaits, ADelayWaitsFromItsStartAndMovesTheClockByItsTime) {
  PacedClockStart(false, {}, TestClock);
  EXPECT_DOUBLE_EQ(PacedDelay(40, 1002.5, WaitUntil), 1042.5);
  EXPECT_EQ(Deadlines, std::vector<double>{1042.5});
  EXPECT_EQ(PacedNowUs(), 40000);
  PacedDelay(0, RealMs, WaitUntil);
  EXPECT_EQ(PacedNowUs(), 40000);
}

TEST_F(PacedWaits, ATickWaitDeliversTheTickOnThePaceAndNothingWhenStopped) {
  PacedClockStart(false, {}, TestClock);
  SetTickHandler(CountTick);
  PacedWaitForTick(WaitUntil);
  EXPECT_TRUE(Deadlines.empty());
  PacedTickStart();
  PacedWaitForTick(WaitUntil);
  PacedWaitForTick(WaitUntil);
  EXPECT_EQ(Ticks, 2);
  EXPECT_EQ(PacedNowUs(), 2 * TickPeriodUs);
  EXPECT_EQ(Deadlines, (std::vector<double>{1000 + TickPeriodUs / 1000.0, 1000 + 2 * TickPeriodUs / 1000.0}));
}

TEST_F(PacedWaits, AReplaysKeyWaitLastsUntilItsNextKeyAndEndsWith3WhenNoneIsLeft) {
  PacedClockStart(true, {Key(300000, 'r')}, TestClock);
  PacedWaitForKey(WaitUntil, nullptr);
  EXPECT_EQ(Deadlines, std::vector<double>{1300});
  EXPECT_EQ(PacedNowUs(), 300000);
  EXPECT_EQ(ReadKey(), 'r');
  EXPECT_EXIT(ReplayWaitForKey(WaitUntil), ::testing::ExitedWithCode(3),
              "^zolt2: the replay has no more keys, and the game waits for one\n$");
}

TEST_F(PacedWaits, ARecordingsKeyWaitLastsAsLongAsOnTheRealClock) {
  PacedClockStart(false, {}, TestClock);
  PacedDelay(100, RealMs, WaitUntil);
  PacedWaitForKey(WaitUntil, TypeAfterAQuarterSecond);
  EXPECT_EQ(PacedNowUs(), 350000);
  EXPECT_EQ(Deadlines.size(), 1u) << "a recording's key wait asked for a deadline";
  EXPECT_EQ(ReadKey(), 'k');
}

}  // namespace

namespace {

// An online match's gate: the horizon moves on by 50 ms at each wait for more, and at the third
// wait a key of the match comes for the horizon's time then.
struct GateLog {
  int64_t LimitUs = 49999;
  int Waits = 0;
  int KeyWaits = 0;
  int64_t Furthest = 0;  // the furthest the clock stood at a wait for more
  bool Passed = false;   // the clock was past the limit at a wait
};
GateLog Gate;

int64_t GateLimit() { return Gate.LimitUs; }
void GateWait() {
  Gate.Furthest = std::max(Gate.Furthest, PacedNowUs());
  Gate.Passed = Gate.Passed || PacedNowUs() > Gate.LimitUs;
  ++Gate.Waits;
  if (Gate.Waits == 3) PacedAddKey(Key(Gate.LimitUs + 1, 'g'));
  Gate.LimitUs += 50000;
}
void GateKeyWait() { ++Gate.KeyWaits; }
constexpr PacedGate TestGate{GateLimit, GateWait, GateKeyWait};

}  // namespace

TEST_F(PacedWaits, UnderAGateTheClockStopsAtTheLimitAndAKeyWaitLastsUntilAKeyComes) {
  Gate = GateLog{};
  PacedClockStart(true, {}, TestClock);
  PacedSetGate(&TestGate);
  // A delay past the limit waits for more at each limit on the way.
  PacedDelay(120, RealMs, WaitUntil);
  EXPECT_EQ(PacedNowUs(), 120000);
  EXPECT_EQ(Gate.Waits, 2);
  EXPECT_EQ(Gate.Furthest, 99999);
  // A key wait with nothing to come is no end under a gate: the clock moves with the limit until
  // the match's key comes, and the key is read at its time.
  ReplayWaitForKey(WaitUntil);
  EXPECT_EQ(ReadKey(), 'g');
  EXPECT_EQ(PacedNowUs(), 150000);
  EXPECT_EQ(Gate.Waits, 3);
  EXPECT_EQ(Gate.KeyWaits, 1);
  EXPECT_FALSE(Gate.Passed);
  PacedSetGate(nullptr);
}
