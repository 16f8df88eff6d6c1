// Benchmarks of the hot paths: the view rasterizer against its plain baseline, the collision
// test and the crash sequence. Prints every comparison as a ratio measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "baseline_rasterizer.h"
#include "bench_platform.h"
#include "game_fixture.h"
#include "match/player_step.h"
#include "platform/ticker.h"
#include "render/rasterizer.h"
#include "state/game_state.h"

namespace {

using Renderer = void (*)();

// Sizes and ball count of one rendering case: arena radius, ball radius, balls.
void SetUpCase(const benchmark::State& state) {
  UseBenchSizes(static_cast<int16_t>(state.range(0)), static_cast<int16_t>(state.range(1)));
  LaySpiralTrails(static_cast<int16_t>(state.range(2)));
}

void RenderCase(benchmark::State& state, Renderer render) {
  SetUpCase(state);
  if (!RenderViewsMatchesBaseline()) state.SkipWithError("RenderViews differs from the baseline");
  for (auto _ : state) {
    render();
    benchmark::DoNotOptimize(ViewImage[0][4]);
  }
}

void BM_RenderViews(benchmark::State& state) { RenderCase(state, RenderViews); }
void BM_RenderViewsBaseline(benchmark::State& state) { RenderCase(state, RenderViewsBaseline); }

// The worst case, the starting sizes after 200 moves, and a round's first redraw.
void RenderCases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"arena", "ball", "balls"});
  b->Args({110, 12, 2000})->Args({110, 8, 200})->Args({110, 8, 0});
  b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_RenderViews)->Apply(RenderCases);
BENCHMARK(BM_RenderViewsBaseline)->Apply(RenderCases);

// The collision test of the last possible move: ball 2000 against the 1999 older ones.
void BM_CollisionTest(benchmark::State& state) {
  UseBenchSizes(110, 12);
  LaySpiralTrails(MaxBalls);
  for (auto _ : state) {
    CrashState = Playing;
    TestNewBall(0);
    benchmark::DoNotOptimize(CrashState);
  }
}
BENCHMARK(BM_CollisionTest)->Unit(benchmark::kMicrosecond);

// The crash sequence of a round of 1000 balls: player 1's balls turn to wrecks one by one from
// the newest, with both views redrawn after each, as the match loop shows it (no sound, no delay).
void CrashCase(benchmark::State& state, Renderer render) {
  UseBenchSizes(110, 12);
  LaySpiralTrails(1000);
  for (auto _ : state) {
    for (int16_t i = BallCount; i >= 1; --i) {
      if (BallBank(i) == 0) {
        SetBallBank(i, WreckBank);
        render();
      }
    }
    state.PauseTiming();
    for (int16_t i = 1; i <= BallCount; i += 2) SetBallBank(i, 0);
    state.ResumeTiming();
  }
}
void BM_CrashSequence(benchmark::State& state) { CrashCase(state, RenderViews); }
void BM_CrashSequenceBaseline(benchmark::State& state) { CrashCase(state, RenderViewsBaseline); }
BENCHMARK(BM_CrashSequence)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrashSequenceBaseline)->Unit(benchmark::kMillisecond);

// The console report, plus a note of each benchmark's real time per iteration for the ratios:
// the median when it ran repeatedly, else its one run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const std::string name = run.run_name.str();
      if (median) FromMedian[name] = true;
      if (median || (run.run_type == Run::RT_Iteration && !FromMedian[name]))
        RealTimeUs[name] = run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> RealTimeUs;
  std::map<std::string, bool> FromMedian;
};

void PrintRatio(const RatioReporter& reporter, const char* label, const std::string& slow,
                const std::string& fast) {
  const auto s = reporter.RealTimeUs.find(slow);
  const auto f = reporter.RealTimeUs.find(fast);
  if (s == reporter.RealTimeUs.end() || f == reporter.RealTimeUs.end()) return;
  std::printf("%-44s %8.2f\n", label, s->second / f->second);
}

void PrintShareOfTick(const RatioReporter& reporter, const char* label, const std::string& name) {
  const auto t = reporter.RealTimeUs.find(name);
  if (t == reporter.RealTimeUs.end()) return;
  std::printf("%-44s %8.4f\n", label, t->second / static_cast<double>(TickPeriodUs));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PrepareBenchPlatform();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string worst = "/arena:110/ball:12/balls:2000";
  const std::string start = "/arena:110/ball:8/balls:200";
  const std::string none = "/arena:110/ball:8/balls:0";
  std::printf("\nRatios measured in this run (baseline time / RenderViews time):\n");
  PrintRatio(reporter, "RenderViews, 2000 balls, sizes 110/12", "BM_RenderViewsBaseline" + worst,
             "BM_RenderViews" + worst);
  PrintRatio(reporter, "RenderViews, 200 balls, sizes 110/8", "BM_RenderViewsBaseline" + start,
             "BM_RenderViews" + start);
  PrintRatio(reporter, "RenderViews, no balls", "BM_RenderViewsBaseline" + none, "BM_RenderViews" + none);
  PrintRatio(reporter, "crash sequence, 1000 balls", "BM_CrashSequenceBaseline", "BM_CrashSequence");
  PrintRatio(reporter, "RenderViews worst case / collision test", "BM_RenderViews" + worst,
             "BM_CollisionTest");
  std::printf("\nShares of one tick period (54.925 ms):\n");
  PrintShareOfTick(reporter, "RenderViews, 2000 balls, sizes 110/12", "BM_RenderViews" + worst);
  PrintShareOfTick(reporter, "baseline, 2000 balls, sizes 110/12", "BM_RenderViewsBaseline" + worst);
  PrintShareOfTick(reporter, "collision test, 1999 older balls", "BM_CollisionTest");
  PrintShareOfTick(reporter, "crash sequence, 1000 balls (500 redraws)", "BM_CrashSequence");
  benchmark::Shutdown();
  return 0;
}
