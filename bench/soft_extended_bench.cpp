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
#include "state/ball_contact.h"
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
// TestNewBall's loop as the normal build compiles it: the verdict in doubles, the x87 type where
// that is unsure.
void BM_CollisionTestX87(benchmark::State& state) {
  UseWorstCase();
  for (auto _ : state) {
    const Vector3 n = LoadBall(BallCount).Position;
    const auto hit_distance = static_cast<int16_t>(2 * BallRadius - 1);
    for (int16_t i = 1; i <= BallCount - 1; ++i) {
      const Vector3 old = LoadBall(i).Position;
      const ContactVerdict verdict = BallsTouchInDoubles(old, n, hit_distance);
      if (verdict == ContactVerdict::Touching) CrashState = 0;
      if (verdict != ContactVerdict::Unsure) continue;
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

// Both views of the worst case redrawn: every ball turned and rounded (in doubles where their
// error bound decides, in extended otherwise).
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

// The exact turn of a point (six sums of two products, each formed in extended and rounded to
// a double), as a player's step and the computer's moved heads take it.
void BM_RotateBySinesSoft(benchmark::State& state) {
  const std::array<double, 256> x = Arguments(7, 110.0);
  const TurnSines s = SinesOf(0.3, -1.2, 2.5);
  unsigned i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RotateBySines(Vector3{x[i & 255], x[(i + 1) & 255], x[(i + 2) & 255]}, s));
    ++i;
  }
}
BENCHMARK(BM_RotateBySinesSoft);

#if LDBL_MANT_DIG == 64
// a*b + c*d and a*b - c*d in the x87 type, rounded to a double.
double SumX87(double a, double b, double c, double d) {
  return static_cast<double>(static_cast<long double>(a) * b + static_cast<long double>(c) * d);
}
double DifferenceX87(double a, double b, double c, double d) {
  return static_cast<double>(static_cast<long double>(a) * b - static_cast<long double>(c) * d);
}

void BM_RotateBySinesX87(benchmark::State& state) {
  const std::array<double, 256> x = Arguments(7, 110.0);
  const TurnSines s = SinesOf(0.3, -1.2, 2.5);
  unsigned i = 0;
  for (auto _ : state) {
    const Vector3 v{x[i & 255], x[(i + 1) & 255], x[(i + 2) & 255]};
    const double x1 = SumX87(s.CosC, v.X, s.SinC, v.Y);
    const double y1 = DifferenceX87(s.CosC, v.Y, s.SinC, v.X);
    const double x2 = SumX87(s.CosB, x1, s.SinB, v.Z);
    const double z2 = DifferenceX87(s.CosB, v.Z, s.SinB, x1);
    benchmark::DoNotOptimize(Vector3{x2, SumX87(s.CosA, y1, s.SinA, z2), DifferenceX87(s.CosA, z2, s.SinA, y1)});
    ++i;
  }
}
BENCHMARK(BM_RotateBySinesX87);
#endif

}  // namespace

BENCHMARK_MAIN();
