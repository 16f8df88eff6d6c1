// The pause key on the virtual clock: a run paused anywhere gives the same pictures, trace, text
// and status as the run without the pause, once the pause is taken out of the times; keys typed
// while paused are dropped.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "script_runner.h"

namespace {

// A match: Enter during the setup's fade-in (read at 1480 ms), player 2 turns left during the
// countdown (1480 to 3084 ms), player 1 reverses onto its own trail (the crash tone sounds
// from 4281 ms for 40 ms), then the next round's countdown, a few moves, Escape and a key.
struct TimedKey {
  double Ms;
  const char* Key;
};
const std::vector<TimedKey> Keys = {{100, "Enter"}, {1100, "Left"}, {4100, "x"}, {7000, "Esc"}, {7100, "q"}};

std::string Line(double ms, const char* key) {
  char line[64];
  std::snprintf(line, sizeof line, "%.3f %s\n", ms, key);
  return line;
}

// The keys, with a pause from pause_ms lasting length_ms when length_ms > 0: the keys after it
// come that much later, and the keys typed while paused (dropped) would change the game.
std::string Script(double pause_ms, double length_ms) {
  std::string script;
  bool paused = false;
  for (const TimedKey& key : Keys) {
    if (length_ms > 0 && !paused && key.Ms > pause_ms) {
      script += Line(pause_ms, "Pause");
      for (const char* dropped : {"Esc", "x", "Up", "Tab", "Enter", "F1"})
        script += Line(pause_ms + length_ms / 2, dropped);
      script += Line(pause_ms + length_ms, "Pause");
      paused = true;
    }
    script += Line(key.Ms + (paused ? length_ms : 0), key.Key);
  }
  return script;
}

struct PauseCase {
  const char* Where;
  double PauseMs;
};

class ScriptPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(ScriptPause, ThePausedRunIsTheRunWithoutThePause) {
  constexpr double LengthMs = 5000.5;
  const double pause_ms = GetParam().PauseMs;
  // Pictures before, at and after the pause; in the paused run also one halfway through it.
  const std::vector<double> plain_shots = {pause_ms - 30, pause_ms, pause_ms + 1, pause_ms + 200, 6500};
  std::vector<double> paused_shots;
  for (double ms : plain_shots) paused_shots.push_back(ms < pause_ms ? ms : ms + LengthMs);
  paused_shots.push_back(pause_ms + LengthMs / 2);

  const ScriptRun plain = RunScript(Script(pause_ms, 0), plain_shots);
  const ScriptRun paused = RunScript(Script(pause_ms, LengthMs), paused_shots);
  ASSERT_EQ(plain.Status, 0) << plain.Stderr;
  EXPECT_EQ(paused.Status, plain.Status) << paused.Stderr;
  EXPECT_EQ(paused.Stdout, plain.Stdout);
  EXPECT_EQ(paused.Stderr, "");

  // The trace, its times after the pause moved back by its length.
  const long long length_us = static_cast<long long>(LengthMs * 1000);
  const long long pause_us = static_cast<long long>(pause_ms * 1000);
  ASSERT_EQ(paused.Trace.size(), plain.Trace.size());
  int after = 0;
  for (size_t i = 0; i < plain.Trace.size(); ++i) {
    const TraceEvent& p = paused.Trace[i];
    const long long time_us = p.TimeUs >= pause_us + length_us ? p.TimeUs - length_us : p.TimeUs;
    after += p.TimeUs >= pause_us + length_us;
    EXPECT_TRUE(p.TimeUs < pause_us || p.TimeUs >= pause_us + length_us) << "an event while paused: line " << i;
    EXPECT_EQ(time_us, plain.Trace[i].TimeUs) << "line " << i << ": " << p.Kind << " " << p.Value;
    EXPECT_EQ(p.Kind, plain.Trace[i].Kind) << "line " << i;
    EXPECT_EQ(p.Value, plain.Trace[i].Value) << "line " << i;
  }
  EXPECT_GT(after, 10) << "the game went on after the pause";

  ASSERT_EQ(paused.Shots.size(), plain.Shots.size() + 1);
  for (size_t i = 0; i < plain.Shots.size(); ++i) {
    EXPECT_EQ(paused.Shots[i].Pixels, plain.Shots[i].Pixels) << "picture at " << plain_shots[i] << " ms";
    EXPECT_EQ(paused.Shots[i].Colours, plain.Shots[i].Colours) << "palette at " << plain_shots[i] << " ms";
  }
  // Halfway through the pause the picture stands as it stood when the pause began.
  EXPECT_EQ(paused.Shots.back().Pixels, plain.Shots[1].Pixels);
  EXPECT_EQ(paused.Final.Pixels, plain.Final.Pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Anywhere, ScriptPause,
    ::testing::Values(PauseCase{"SetupFadeIn", 700}, PauseCase{"Countdown", 2000.25},
                      PauseCase{"CountdownClick", 2282.5}, PauseCase{"MoveClick", 3084.5},
                      PauseCase{"WaitForTheTick", 3150}, PauseCase{"CrashTone", 4300},
                      PauseCase{"NextCountdown", 5000}),
    [](const ::testing::TestParamInfo<PauseCase>& param_info) { return std::string(param_info.param.Where); });

TEST(ScriptPauseKey, ABreakWhilePausedEndsTheRunAtOnce) {
  const ScriptRun run = RunScript("100 Enter\n2000 Pause\n2500 Break\n9000 Pause\n");
  EXPECT_EQ(run.Status, 255);
  ASSERT_FALSE(run.Trace.empty());
  EXPECT_EQ(run.Trace.back().TimeUs, 2500000);
  EXPECT_EQ(run.Trace.back().Kind, "exit");
  EXPECT_EQ(run.Stdout.substr(run.Stdout.size() - 3), "^C\n");
}

TEST(ScriptPauseKey, PausedWithNoKeyLeftTheRunEndsAsKeysRunOut) {
  const ScriptRun run = RunScript("100 Enter\n2000 Pause\n");
  EXPECT_EQ(run.Status, 3);
  ASSERT_FALSE(run.Trace.empty());
  EXPECT_EQ(run.Trace.back().TimeUs, 2000000);
}

TEST(ScriptPauseKey, UntilEndsAPausedRunAtItsTime) {
  const ScriptRun run = RunScript("100 Enter\n2000 Pause\n9000 Pause\n", {}, {"--until", "5000"});
  EXPECT_EQ(run.Status, 4);
  ASSERT_FALSE(run.Trace.empty());
  EXPECT_EQ(run.Trace.back().TimeUs, 5000000);
}

}  // namespace
