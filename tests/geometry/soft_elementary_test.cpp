// SoftArcTan, SoftSine and SoftCosine against binary128 references rounded once: each must be
// the correctly rounded value. Also counts, for the record, how often the platform's own atanl
// (the x87 fpatan), sin and cos differ from it. ZOLT_PRECISION_SAMPLES sets the random count.
#include <gtest/gtest.h>
#include <quadmath.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/soft_extended.h"
#include "hardware_extended.h"

namespace {

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0 || (std::isnan(a) && std::isnan(b)); }
bool SameBits(double a, double b) { return std::memcmp(&a, &b, 8) == 0 || (std::isnan(a) && std::isnan(b)); }

// The reference rounded to T, or false when it lies so near a rounding boundary that the
// binary128 value (good to about one unit of its own) cannot decide.
template <typename T>
bool Decided(__float128 reference, T& rounded) {
  __float128 ulp = nextafterq(fabsq(reference), static_cast<__float128>(INFINITY)) - fabsq(reference);
  rounded = static_cast<T>(reference);
  return static_cast<T>(reference + 2 * ulp) == rounded && static_cast<T>(reference - 2 * ulp) == rounded;
}

int SampleCount() {
  const char* text = std::getenv("ZOLT_PRECISION_SAMPLES");
  return text != nullptr && *text != '\0' ? std::atoi(text) : 300000;
}

// The arguments ArcCos hands the arc tangent: x / sqrt(1 - x^2) for doubles x in (-1, 1), spread
// evenly, near 0 and near the ends, where the quotient is large.
long double ArcCosArgument(std::mt19937_64& random, int kind, double& x) {
  const double unit = static_cast<double>(random() >> 11) * 0x1p-53;
  switch (kind % 3) {
    case 0: x = 2 * unit - 1; break;
    case 1: x = std::ldexp(unit, -static_cast<int>(random() % 60)); break;
    default: x = 1 - std::ldexp(unit, -static_cast<int>(random() % 53)); break;
  }
  if ((random() & 1) != 0) x = -x;
  if (x == 1.0 || x == -1.0) x = 0.5;
  const long double t = x;
  return t / sqrtl(1.0L - t * t);
}

TEST(SoftArcTan, IsCorrectlyRoundedOnEdgesAndOnTheArgumentsOfArcCos) {
  std::vector<long double> arguments = {0.0L, -0.0L, 0x1p-34L, 0x1.fffffffffffffffep-34L, 0x1p-33L, -0x1p-33L,
                                        1e-10L, 0.41421L, 0.41422L, 0.5L, 1.0L, -1.0L, 1 + 0x1p-63L, 2.0L, 1e10L,
                                        0x1p66L, 0x1p200L, 1e4000L, INFINITY, -INFINITY};
  std::mt19937_64 random(11);
  const int count = SampleCount();
  std::vector<double> xs;
  for (int i = 0; i < count; ++i) {
    double x = 0;
    arguments.push_back(ArcCosArgument(random, i, x));
  }
  int undecided = 0, x87_differs = 0, arccos_differs = 0;
  const long double half_pi = 1.57079632679489661923132169163975144L;
  for (const long double y : arguments) {
    long double expected = 0;
    if (!Decided(atanq(static_cast<__float128>(y)), expected)) {
      ++undecided;
      continue;
    }
    const long double soft = ToHardware(SoftArcTan(FromHardware(y)));
    ASSERT_TRUE(SameBits(soft, expected)) << std::hexfloat << "atan " << y << ": soft " << soft << ", correct " << expected;
    const long double x87 = atanl(y);
    if (!SameBits(x87, expected)) ++x87_differs;
    if (static_cast<double>(half_pi - x87) != static_cast<double>(half_pi - soft)) ++arccos_differs;
  }
  EXPECT_LE(undecided, 2);
  std::printf("atan: %zu arguments, %d undecided; the x87 fpatan differs from the correctly rounded value in %d, "
              "the double ArcCos returns in %d\n",
              arguments.size(), undecided, x87_differs, arccos_differs);
  EXPECT_TRUE(SameBits(ToHardware(SoftArcTan(FromHardware(NAN))), static_cast<long double>(NAN)));
}

// Angles the game turns by: 2 * BallRadius / ArenaRadius for every size pair, negated, the
// half turn and no turn.
std::vector<double> TurnAngles() {
  std::vector<double> angles = {0.0, 0x1.921fb54442d18p1};
  for (int arena = 50; arena <= 110; arena += 5) {
    for (int ball = 3; ball <= 12; ++ball) {
      const double step = static_cast<double>(ball) / static_cast<double>(arena) * 2;
      angles.push_back(step);
      angles.push_back(-step);
    }
  }
  return angles;
}

TEST(SoftSineCosine, AreCorrectlyRoundedOnEdgesAndOnRandomAngles) {
  std::vector<double> angles = {0.0, -0.0, 0x1p-1074, 0x1p-30, 0x1.fffffffffffffp-27, 0x1p-26, 0x1p-27,
                                -0x1p-27, 1e-5, 0.5, 0.785398163397448, 0.7853981633974484, 1.0,
                                0x1.921fb54442d18p0, 0x1.921fb54442d19p0, 0x1.921fb54442d18p1, 0x1.921fb54442d19p1,
                                -0x1.921fb54442d18p1, 0x1.2d97c7f3321d2p2, 0x1.921fb54442d18p2, 7.999999999999999, 8.0, 355.0, 103993.0, 0x1.fffffffffffffp19};
  for (const double a : TurnAngles()) angles.push_back(a);
  std::mt19937_64 random(13);
  const int count = SampleCount();
  for (int i = 0; i < count; ++i) {
    const double unit = static_cast<double>(random() >> 11) * 0x1p-53;
    // Evenly over the view angles' range [-pi, pi], at smaller scales, and up to 2^20.
    const int kind = i % 4;
    if (kind < 2) {
      angles.push_back((2 * unit - 1) * 3.2);
    } else if (kind == 2) {
      angles.push_back(std::ldexp(unit - 0.5, -static_cast<int>(random() % 30)));
    } else {
      angles.push_back(std::ldexp(unit, static_cast<int>(random() % 21)));
    }
  }
  // The computer player's sampled sphere turns by multiples of the golden angle.
  for (int i = 0; i < 20000; ++i) angles.push_back(0x1.921fb54442d18p1 * (3.0 - std::sqrt(5.0)) * i);
  int undecided = 0, sin_differs = 0, cos_differs = 0;
  for (const double a : angles) {
    double sine = 0, cosine = 0;
    if (!Decided(sinq(a), sine) || !Decided(cosq(a), cosine)) {
      ++undecided;
      continue;
    }
    ASSERT_TRUE(SameBits(SoftSine(a), sine)) << std::hexfloat << "sin " << a << ": soft " << SoftSine(a) << ", correct " << sine;
    ASSERT_TRUE(SameBits(SoftCosine(a), cosine)) << std::hexfloat << "cos " << a << ": soft " << SoftCosine(a) << ", correct " << cosine;
    if (!SameBits(std::sin(a), sine)) ++sin_differs;
    if (!SameBits(std::cos(a), cosine)) ++cos_differs;
  }
  EXPECT_LE(undecided, 2);
  std::printf("sin, cos: %zu angles, %d undecided; the platform's sin differs from the correctly rounded value in %d, "
              "its cos in %d\n",
              angles.size(), undecided, sin_differs, cos_differs);
}

TEST(SoftSineCosine, TurnAnglesGiveThePlatformsValues) {
  // Every turn a move or a warp makes: here the platform's sine and cosine are correctly
  // rounded, so the software ones agree with them exactly.
  for (const double a : TurnAngles()) {
    EXPECT_TRUE(SameBits(SoftSine(a), std::sin(a))) << std::hexfloat << a;
    EXPECT_TRUE(SameBits(SoftCosine(a), std::cos(a))) << std::hexfloat << a;
  }
}

}  // namespace
