// The one way a virtual clock moves through what falls due: side events (the scripted runner's
// pictures and end time) before the keys, the keys before the tick, a scripted pause that
// stands the tick and the wait still, and the end when a paused clock has nothing left to come.
#include "platform/clock/script_schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/ticker.h"

namespace {

// What was delivered, in order: "side@t", "tick@t"; keys are read from the queue at each tick.
std::vector<std::string> Log;
ScriptSchedule* Moving = nullptr;

std::vector<int64_t> SideTimes;
size_t NextSide = 0;

int64_t NextSideUs() { return NextSide < SideTimes.size() ? SideTimes[NextSide] : NeverUs; }
void TakeSide(int64_t moment) {
  ++NextSide;
  Log.push_back("side@" + std::to_string(moment));
}
constexpr ScheduleSideEvents Side{NextSideUs, TakeSide};

void LogTick() {
  std::string entry = "tick@" + std::to_string(Moving->NowUs);
  while (KeyPressed()) entry += " " + std::to_string(ReadKey());
  Log.push_back(entry);
}

class Schedule : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlatformCore();
    Log.clear();
    SideTimes.clear();
    NextSide = 0;
    Moving = &Clock;
    SetTickHandler(LogTick);
  }
  void TearDown() override { ResetPlatformCore(); }
  ScriptSchedule Clock{};
};

TEST_F(Schedule, AtEachMomentSideEventsThenKeysThenTheTick) {
  Clock.Keys = {ScriptKeyAt(TickPeriodUs, ScriptKeyKind::Ordinary, 'a'),
                ScriptKeyAt(TickPeriodUs, ScriptKeyKind::Extended, 72)};
  SideTimes = {0, TickPeriodUs, 2 * TickPeriodUs};
  ScheduleTickStart(Clock);
  ScheduleAdvanceTo(Clock, 2 * TickPeriodUs - 1, &Side, nullptr);
  EXPECT_EQ(Clock.NowUs, 2 * TickPeriodUs - 1);
  // The side event of 2 periods is not reached; the tick at 1 period finds both keys queued.
  EXPECT_EQ(Log, (std::vector<std::string>{"side@0", "side@54925", "tick@54925 97 0 72"}));
  ScheduleAdvanceTo(Clock, 2 * TickPeriodUs, nullptr, nullptr);
  EXPECT_EQ(Log.back(), "tick@109850");
  EXPECT_EQ(NextSideUs(), 2 * TickPeriodUs) << "a clock without side events took one";
}

TEST_F(Schedule, APauseStandsTheTickAndTheWaitStillForItsLength) {
  Clock.Keys = {ScriptKeyAt(10000, ScriptKeyKind::Pause), ScriptKeyAt(30000, ScriptKeyKind::Ordinary, 'x'),
                ScriptKeyAt(40000, ScriptKeyKind::Pause)};
  ScheduleTickStart(Clock);
  // Paused from 10 ms to 40 ms: the key typed then is dropped, and the wait and the tick end
  // 30 ms later than they would have.
  ScheduleAdvanceTo(Clock, 20000, nullptr, nullptr);
  EXPECT_EQ(Clock.NowUs, 50000);
  EXPECT_TRUE(Log.empty());
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(ScheduleNextTickUs(Clock), TickPeriodUs + 30000);
}

TEST_F(Schedule, PausedWithNothingLeftToComeEndsWith3AndItsMessage) {
  Clock.Keys = {ScriptKeyAt(10000, ScriptKeyKind::Pause)};
  EXPECT_EXIT(ScheduleAdvanceTo(Clock, 20000, nullptr, "stuck here\n"), ::testing::ExitedWithCode(3), "^stuck here\n$");
  Clock.NextKey = 0;
  EXPECT_EXIT(ScheduleAdvanceTo(Clock, 20000, nullptr, nullptr), ::testing::ExitedWithCode(3), "^$");
}

}  // namespace
