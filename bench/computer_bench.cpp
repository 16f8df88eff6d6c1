// The computer player's decision time: one decision of the player who moves next, on ball
// lists laid as spiral trails (the rendering benchmarks' worst case) and on positions the
// computer reached against itself. The search's budget is a count of work, not time, so each
// decision at a given position costs the same every time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench_platform.h"
#include "computer/computer_choice.h"
#include "computer/ball_index.h"
#include "computer/computer_player.h"
#include "game_fixture.h"
#include "match/player_step.h"
#include "round_decisions.h"
#include "state/game_state.h"

namespace {

enum Layout { Spiral = 0, SelfPlay = 1 };

// Hard against hard from the round's start, the moves made by the player step itself, until
// there are ball_count balls or the player to move is boxed in; then the position four moves
// earlier is kept, where both still had room.
void PlayItselfTo(int16_t ball_count) {
  struct Snapshot {
    Vector3 FrameY[2], FrameZ[2];
    Angles ViewAngles[2];
    MotionPair Motion[2];
    int16_t BallCount;
  } history[4]{};
  for (uint8_t mover = 0; BallCount < ball_count; mover = static_cast<uint8_t>(1 - mover)) {
    Snapshot& now = history[BallCount % 4];
    for (int p = 0; p < 2; ++p) {
      now.FrameY[p] = FrameY[p];
      now.FrameZ[p] = FrameZ[p];
      now.ViewAngles[p] = ViewAngles[p];
      now.Motion[p] = Motion[p];
    }
    now.BallCount = BallCount;
    const ComputerDecision decision = DecideComputerMove(mover);
    if (decision.SafeMoves == 0 || BallCount < 4) {
      if (decision.SafeMoves != 0) goto play;
      const Snapshot& back = history[(BallCount + 1) % 4];
      for (int p = 0; p < 2; ++p) {
        FrameY[p] = back.FrameY[p];
        FrameZ[p] = back.FrameZ[p];
        ViewAngles[p] = back.ViewAngles[p];
        Motion[p] = back.Motion[p];
      }
      BallCount = back.BallCount;
      return;
    }
  play:
    Motion[mover] = MotionOf(decision.Move.Towards);
    WarpRequest[mover] = decision.Move.Warp;
    PlayerStep(mover);
    if (CrashState != Playing) {
      std::fprintf(stderr, "computer_bench: a safe move crashed at %d balls\n", BallCount);
      std::exit(1);
    }
  }
}

// A new round at the sizes of the case's first two arguments, both players hard, heading on.
void StartHardRound(benchmark::State& state, uint64_t seed) {
  UseBenchSizes(static_cast<int16_t>(state.range(0)), static_cast<int16_t>(state.range(1)));
  for (int p = 0; p < 2; ++p) {
    Motion[p] = {StepAngle, 0.0};
    WarpRequest[p] = false;
    ComputerLevels[p] = ComputerLevel::Hard;
  }
  CrashState = Playing;
  ComputerSeed = seed;
  PrepareComputerPlayers();
}

void SetUpCase(benchmark::State& state) {
  StartHardRound(state, 1);
  if (state.range(3) == Spiral) {
    LaySpiralTrails(static_cast<int16_t>(state.range(2)));
  } else {
    PlayItselfTo(static_cast<int16_t>(state.range(2)));
  }
  state.counters["balls"] = BallCount;
}

void BM_ComputerDecision(benchmark::State& state) {
  SetUpCase(state);
  const auto level = static_cast<ComputerLevel>(state.range(4));
  ComputerLevels[0] = ComputerLevels[1] = level;
  const uint8_t mover = static_cast<uint8_t>(BallCount % 2);
  ComputerDecision decision{};
  for (auto _ : state) {
    decision = DecideComputerMove(mover);
    benchmark::DoNotOptimize(decision);
  }
  state.counters["depth"] = decision.Depth;
  state.counters["visits"] = static_cast<double>(decision.Visits);
  state.counters["safe"] = decision.SafeMoves;
}

void DecisionCases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"arena", "ball", "balls", "selfplay", "level"});
  const int hard = static_cast<int>(ComputerLevel::Hard);
  b->Args({110, 12, 2000, Spiral, hard});  // the worst case of the rendering benchmarks
  b->Args({110, 8, 500, Spiral, hard});    // the starting sizes, 500 balls
  b->Args({110, 8, 500, SelfPlay, hard});
  b->Args({110, 8, 150, SelfPlay, hard});
  b->Args({110, 12, 100, SelfPlay, hard});
  b->Args({110, 3, 2000, Spiral, hard});   // the most points to sample: the smallest balls
  b->Args({110, 3, 600, SelfPlay, hard});
  b->Args({110, 8, 150, SelfPlay, static_cast<int>(ComputerLevel::Medium)});
  b->Args({110, 8, 150, SelfPlay, static_cast<int>(ComputerLevel::Easy)});
  b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_ComputerDecision)->Apply(DecisionCases);

// The same decision with the ball list followed from nothing each time, as after a new round
// (in play the list grows by one ball a move, and only the new balls are marked).
void BM_ComputerDecisionCold(benchmark::State& state) {
  SetUpCase(state);
  const uint8_t mover = static_cast<uint8_t>(BallCount % 2);
  for (auto _ : state) {
    ForgetBallList();
    benchmark::DoNotOptimize(DecideComputerMove(mover));
  }
}
BENCHMARK(BM_ComputerDecisionCold)
    ->ArgNames({"arena", "ball", "balls", "selfplay", "level"})
    ->Args({110, 12, 2000, Spiral, static_cast<int>(ComputerLevel::Hard)})
    ->Args({110, 8, 500, Spiral, static_cast<int>(ComputerLevel::Hard)})
    ->Unit(benchmark::kMicrosecond);

// Whole rounds of hard against itself from the start: the slowest and the mean decision of
// every position the round goes through (counters), at each size pair.
void BM_HardRoundDecisions(benchmark::State& state) {
  DecisionTimes times;
  for (auto _ : state) {
    StartHardRound(state, static_cast<uint64_t>(times.Decisions));
    TimeRoundDecisions(times);
  }
  state.counters["slowest_us"] = times.SlowestUs;
  state.counters["mean_us"] = times.TotalUs / static_cast<double>(times.Decisions);
  state.counters["decisions"] = static_cast<double>(times.Decisions);
}
BENCHMARK(BM_HardRoundDecisions)
    ->ArgNames({"arena", "ball"})
    ->Args({110, 8})
    ->Args({110, 12})
    ->Args({80, 5})
    ->Args({110, 3})
    ->Args({80, 3})
    ->Args({50, 12})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Sampling the sphere for new sizes, done once at a match start: the largest grid.
void BM_PrepareComputer(benchmark::State& state) {
  UseBenchSizes(110, 3);
  for (auto _ : state) {
    ResetComputerPlayer();
    PrepareComputerPlayers();
  }
}
BENCHMARK(BM_PrepareComputer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PrepareBenchPlatform();
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nGoal: under 2000 us a decision at arena 110, ball 12, 2000 balls, on one core.\n");
}
