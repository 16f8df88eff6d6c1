// The paced virtual clock of a recording or a replay, in-process: a replay's keys and the tick
// fall due as zolt2-script's clock delivers them, a break lands inside the wait it ended, tick
// waits keep their pace, and an online match's horizon holds the clock back.
#include "platform/clock/paced_clock.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/ticker.h"

namespace {

struct TickLog {
  int Count = 0;
  bool KeyWaiting[8] = {};
};
TickLog Ticks;

// The real clock the virtual one is paced to, moved by the tests.
double RealMs = 0;
double TestClock() { return RealMs; }

void CountTick() {
  if (Ticks.Count < 8) Ticks.KeyWaiting[Ticks.Count] = KeyPressed();
  ++Ticks.Count;
}

class PacedClock : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlatformCore();
    Ticks = TickLog{};
    RealMs = 1000;
  }
  void TearDown() override { ResetPlatformCore(); }
};

TEST_F(PacedClock, AReplaysKeysComeBeforeTheTickOfTheSameMoment) {
  PacedClockStart(true,
                  {ScriptKeyAt(100000, ScriptKeyKind::Ordinary, 'a'),
                   ScriptKeyAt(100000, ScriptKeyKind::Extended, ScanCode::Up),
                   ScriptKeyAt(2 * TickPeriodUs, ScriptKeyKind::Ordinary, 'b')},
                  TestClock);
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
  PacedClockStart(false, {}, TestClock);
  EXPECT_FALSE(PacedClockReplays());
  PacedAdvanceTo(500000);
  // Between waits, the game has just read at this time: a break is the next read's.
  EXPECT_EQ(PacedBreakTimeUs(), 500000);
  PacedDelayDeadline(500000 + TickPeriodUs, RealMs);
  RealMs += 20;
  EXPECT_EQ(PacedBreakTimeUs(), 520000);
  // A break after the wait's end (the program was held up) falls at its end, not past it.
  RealMs += 100;
  EXPECT_EQ(PacedBreakTimeUs(), 500000 + TickPeriodUs);
  PacedAdvanceTo(500000 + TickPeriodUs);
  PacedKeyWaitStarts();
  EXPECT_GT(PacedBreakTimeUs(), 500000 + TickPeriodUs);
}

TEST_F(PacedClock, TickWaitsKeepThePaceAndADelayCountsFromItsStart) {
  PacedClockStart(false, {}, TestClock);
  EXPECT_DOUBLE_EQ(PacedDeadline(TickPeriodUs), 1000 + TickPeriodUs / 1000.0);
  // A tick wait that starts late (the game took 30 ms to draw) still ends on the pace.
  RealMs += 30 + TickPeriodUs / 1000.0;
  PacedAdvanceTo(TickPeriodUs);
  EXPECT_DOUBLE_EQ(PacedDeadline(2 * TickPeriodUs), 1000 + 2 * TickPeriodUs / 1000.0);
  // Held up for longer than four ticks, the pace starts afresh from now.
  RealMs += 300;
  PacedAdvanceTo(2 * TickPeriodUs);
  EXPECT_DOUBLE_EQ(PacedDeadline(3 * TickPeriodUs), RealMs + TickPeriodUs / 1000.0);
  PacedAdvanceTo(3 * TickPeriodUs);
  // A delay counts from the start the back end gives it, whatever the pace.
  EXPECT_DOUBLE_EQ(PacedDelayDeadline(3 * TickPeriodUs + 400000, 5000.5), 5400.5);
  // A key wait lasts as long on the virtual clock as on the real one.
  PacedAdvanceTo(3 * TickPeriodUs + 400000);
  PacedKeyWaitStarts();
  RealMs = 5400.5 + 1234.567;
  EXPECT_EQ(PacedRealNowUs(), 3 * TickPeriodUs + 400000 + 1234567);
}

}  // namespace

namespace {

// An online match standing in for the server: each wait for more gives the next of its steps,
// a key added or a horizon moved on, and notes the time the clock stood at.
struct GateScript {
  int64_t HorizonUs = 0;
  std::vector<std::pair<int64_t, int64_t>> Steps;  // (key time or -1, horizon after)
  size_t NextStep = 0;
  std::vector<int64_t> StoodAtUs;
};
GateScript Gate;

int64_t GateLimitUs() { return Gate.HorizonUs - 1; }

void GateWaitForMore() {
  Gate.StoodAtUs.push_back(PacedNowUs());
  ASSERT_LT(Gate.NextStep, Gate.Steps.size()) << "the clock waited with nothing left to come";
  const auto [key_us, horizon_us] = Gate.Steps[Gate.NextStep++];
  if (key_us >= 0) PacedAddKey(ScriptKeyAt(key_us, ScriptKeyKind::Ordinary, 'k'));
  Gate.HorizonUs = horizon_us;
}

void GateKeyWait() {}

constexpr PacedGate TestGate{GateLimitUs, GateWaitForMore, GateKeyWait};

}  // namespace

// An online pace: the real clock's virtual time moves towards the aim by a quarter of the way,
// a tenth of the real time since the last steer at most (more when far behind); past the
// horizon it starts from the clock's time; once steered, a delay keeps the pace.
TEST_F(PacedClock, AnOnlinePaceIsSteeredGentlyTowardsItsAim) {
  PacedClockStart(true, {}, TestClock);
  struct Step {
    double RealMs;  // moved on by this much first
    int64_t AimUs;
    int64_t LimitUs;
    int64_t RealUs;  // the virtual time the real clock has brought the clock to after the steer
  };
  const Step steps[] = {
      {100, 200000, 999999, 100000},  // the first steer only starts counting
      {50, 250000, 999999, 160000},   // behind by 100 ms: a fifth faster, 10 ms in 50
      {50, 217000, 999999, 211750},   // near the aim: a quarter of the way
      {50, 150000, 999999, 256750},   // ahead: a tenth slower at most
      {50, 1000000, 999999, 356750},  // far behind: up to twice the pace
      {50, 300000, 400000, 0},        // past the horizon: from the clock's time (0 here)
  };
  for (const Step& s : steps) {
    RealMs += s.RealMs;
    PacedSteer(s.AimUs, s.LimitUs);
    EXPECT_EQ(PacedRealNowUs(), s.RealUs) << s.AimUs;
  }
  // A delay keeps the steered pace, whatever start the back end gives it.
  EXPECT_DOUBLE_EQ(PacedDelayDeadline(40000, RealMs - 500), RealMs + 40);
}

TEST_F(PacedClock, AGatedClockMovesUpToTheHorizonAndWaitsThereForItToMoveOn) {
  Gate = GateScript{};
  Gate.HorizonUs = 50000;
  Gate.Steps = {{-1, 100000}, {-1, 150000}, {-1, 400000}};
  PacedClockStart(true, {}, TestClock);
  PacedSetGate(&TestGate);
  // A move to 140 ms waits twice, each time standing just short of the horizon it had.
  PacedAdvanceTo(140000);
  EXPECT_EQ(PacedNowUs(), 140000);
  EXPECT_EQ(Gate.StoodAtUs, (std::vector<int64_t>{49999, 99999}));
  // A key of the match added before the horizon is read on the way past it.
  PacedAddKey(ScriptKeyAt(145000, ScriptKeyKind::Ordinary, 'k'));
  PacedAdvanceTo(300000);
  EXPECT_EQ(Gate.StoodAtUs, (std::vector<int64_t>{49999, 99999, 149999}));
  EXPECT_EQ(PacedNowUs(), 300000);
  EXPECT_EQ(ReadKey(), 'k');
  PacedSetGate(nullptr);
}
