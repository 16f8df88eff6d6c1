// The cost of the software extended type, in the game compiled with it (as the browser build
// is): the collision test and the redraw of the worst case, and the elementary functions, each
// against the same formula with the x87 type in the same run.
#include <benchmark/benchmark.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <random>

#include "game_fixture.h"
#include "geometry/extended.h"
#include "geometry/rotation.h"
#include "match/player_step.h"
#include "render/rasterizer.h"
#include "state/game_state.h"

static_assert(!ZOLT_HARDWARE_EXTENDED, "this benchmark links the game built with the software type");

namespace {

void UseWorstCase() {
  if (Balls == nullptr) {
    OpenQuietSurface();
    AllocateBuffers();
  }
  UseSizes(110, 12);
  LaySpiralTrails(MaxBalls);
}

// The collision test of the last possible move: ball 2000 against the 1999 older ones.
void BM_CollisionTestSoft(benchmark::State& state) {
  UseWorstCase();
  for (auto _ : state) {
    CrashState = Playing;
    TestNewBall(0);
    benchmark::DoNotOptimize(CrashState);
  }
}
BENCHMARK(BM_CollisionTestSoft)->Unit(benchmark::kMicrosecond);

#if LDBL_MANT_DIG == 64
// TestNewBall's loop as the normal build compiles it, with the x87 type.
void BM_CollisionTestX87(benchmark::State& state) {
  UseWorstCase();
  for (auto _ : state) {
    const Vector3 n = LoadBall(BallCount).Position;
    const auto hit_distance = static_cast<int16_t>(2 * BallRadius - 1);
    for (int16_t i = 1; i <= BallCount - 1; ++i) {
      const Vector3 old = LoadBall(i).Position;
      const long double dx = static_cast<long double>(old.X) - n.X;
      const long double dy = static_cast<long double>(old.Y) - n.Y;
      const long double dz = static_cast<long double>(old.Z) - n.Z;
      const long double d = std::sqrt((dx * dx + dy * dy) + dz * dz);
      if (d < hit_distance) CrashState = 0;
    }
    benchmark::DoNotOptimize(CrashState);
  }
}
BENCHMARK(BM_CollisionTestX87)->Unit(benchmark::kMicrosecond);
#endif

// Both views of the worst case redrawn: every ball turned into view coordinates in extended.
void BM_RenderViewsSoft(benchmark::State& state) {
  UseWorstCase();
  for (auto _ : state) {
    RenderViews();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderViewsSoft)->Unit(benchmark::kMicrosecond);

// ArcCos and the six sines and cosines of a turn, on arguments as the game has them: 256 of
// them evenly spread over [-range, range), the same for the same seed.
std::array<double, 256> Arguments(uint64_t seed, double range) {
  std::mt19937_64 random(seed);
  std::array<double, 256> x;
  for (double& v : x) v = (static_cast<double>(random() >> 11) * 0x1p-52 - 1) * range;
  return x;
}

void BM_ArcCosSoft(benchmark::State& state) {
  const std::array<double, 256> x = Arguments(5, 1.0);
  unsigned i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ArcCos(x[i++ & 255]));
}
BENCHMARK(BM_ArcCosSoft);

#if LDBL_MANT_DIG == 64
void BM_ArcCosX87(benchmark::State& state) {
  const std::array<double, 256> x = Arguments(5, 1.0);
  unsigned i = 0;
  for (auto _ : state) {
    const long double t = x[i++ & 255];
    benchmark::DoNotOptimize(static_cast<double>(1.57079632679489661923132169163975144L - atanl(t / sqrtl(1 - t * t))));
  }
}
BENCHMARK(BM_ArcCosX87);
#endif

void BM_SinesOfSoft(benchmark::State& state) {
  const std::array<double, 256> x = Arguments(6, 3.14);
  unsigned i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SinesOf(x[i & 255], x[(i + 1) & 255], x[(i + 2) & 255]));
    ++i;
  }
}
BENCHMARK(BM_SinesOfSoft);

void BM_SinesOfPlatform(benchmark::State& state) {
  const std::array<double, 256> x = Arguments(6, 3.14);
  unsigned i = 0;
  for (auto _ : state) {
    const double a = x[i & 255], b = x[(i + 1) & 255], c = x[(i + 2) & 255];
    benchmark::DoNotOptimize(TurnSines{std::sin(a), std::cos(a), std::sin(b), std::cos(b), std::sin(c), std::cos(c)});
    ++i;
  }
}
BENCHMARK(BM_SinesOfPlatform);

}  // namespace

BENCHMARK_MAIN();
