// SoftExtended against the x87 unit itself: every operation bit for bit on a table of edge cases
// and on random operands from a fixed seed.
#include "geometry/soft_extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hardware_extended.h"

namespace {

std::string Hex(long double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%La", x);
  return text;
}

// Equal bits, or both NaN.
::testing::AssertionResult SameExtended(SoftExtended soft, long double hardware) {
  const SoftExtended expected = FromHardware(hardware);
  if (std::isnan(hardware) && std::isnan(ToHardware(soft))) return ::testing::AssertionSuccess();
  if (soft.Significand == expected.Significand && soft.SignExponent == expected.SignExponent) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "soft " << Hex(ToHardware(soft)) << ", x87 " << Hex(hardware);
}

::testing::AssertionResult SameDouble(double soft, double hardware) {
  if (std::isnan(soft) && std::isnan(hardware)) return ::testing::AssertionSuccess();
  uint64_t a = 0, b = 0;
  std::memcpy(&a, &soft, 8);
  std::memcpy(&b, &hardware, 8);
  if (a == b) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "soft " << std::hexfloat << soft << ", x87 " << hardware;
}

// Every binary operation and comparison of a and b, soft against hardware.
void CheckPair(long double a, long double b) {
  const SoftExtended sa = FromHardware(a), sb = FromHardware(b);
  SCOPED_TRACE(Hex(a) + " and " + Hex(b));
  ASSERT_TRUE(SameExtended(sa + sb, a + b)) << "+";
  ASSERT_TRUE(SameExtended(sa - sb, a - b)) << "-";
  ASSERT_TRUE(SameExtended(sa * sb, a * b)) << "*";
  ASSERT_TRUE(SameExtended(sa / sb, a / b)) << "/";
  ASSERT_EQ(sa < sb, a < b);
  ASSERT_EQ(sa <= sb, a <= b);
  ASSERT_EQ(sa > sb, a > b);
  ASSERT_EQ(sa >= sb, a >= b);
  ASSERT_EQ(sa == sb, a == b);
  ASSERT_EQ(sa != sb, a != b);
}

// The unary operations of x.
void CheckSingle(long double x) {
  const SoftExtended s = FromHardware(x);
  SCOPED_TRACE(Hex(x));
  ASSERT_TRUE(SameExtended(SoftSqrt(s), sqrtl(x))) << "sqrt";
  ASSERT_TRUE(SameDouble(static_cast<double>(s), static_cast<double>(x))) << "to double";
  ASSERT_TRUE(SameExtended(-s, -x)) << "negation";
  if (std::fabs(x) < 0x1p31L) {
    ASSERT_EQ(static_cast<int>(s), static_cast<int>(x)) << "truncation";
    ASSERT_EQ(SoftRoundHalfEven(s), static_cast<int>(std::nearbyint(x))) << "rounding";
  }
}

const long double Inf = INFINITY;
const long double NaN = NAN;
const long double Ulp1 = 0x1p-63L;  // one unit in the last place of 1

// Operands where the rounding has something to decide.
const std::vector<long double> EdgeOperands = {
    0.0L, -0.0L, 1.0L, -1.0L, 2.0L, 3.0L, 10.0L, 0.1L, 1.0L / 3, 2.0L / 3,
    1 + Ulp1, 1 - Ulp1 / 2, 2 - 2 * Ulp1, 0x1p63L, 0x1p64L, 0x1p63L + 1, 0x1p64L - 1, 0.5L, 1.5L, 2.5L, -2.5L,
    -0.5L, 0.49999999999999999995L, 0x1.0000000000000002p0L, 0x1.fffffffffffffffep0L,
    // Doubles as the game stores them, and their halves and neighbours.
    110.0L, 12.0L, 23.0L, 0x1.5555555555555p-1L, 0x1.921fb54442d18p1L, 0x1.921fb54442d18p0L,
    0x1.0000000000000p-53L, 0x1.fffffffffffffp-1L, 0x1.0000000000001p0L,
    // Values whose rounding to a double lies exactly half way, on both parities, and next to it.
    0x1.00000000000008p0L, 0x1.00000000000018p0L, 0x1.00000000000008p0L + Ulp1, 0x1.00000000000018p0L - Ulp1,
    -0x1.00000000000008p0L, 0x1.fffffffffffff8p1023L, 0x1.fffffffffffff7fep1023L,
    // Subnormal doubles as the results of rounding, and extended subnormals.
    0x1p-1022L, 0x1p-1074L, 0x1.8p-1074L, 0x1p-1075L, 0x1.0000000000000002p-1075L, 0x1.fffffffffffffp-1023L,
    0x1.fffffffffffff8p-1023L, 0x1p-16382L, 0x1p-16383L, 0x1p-16445L, 0x1.8p-16400L, LDBL_MIN, LDBL_TRUE_MIN,
    LDBL_MAX, -LDBL_MAX, 0x1p16383L, DBL_MAX, DBL_MIN, DBL_TRUE_MIN,
    // Perfect squares and their neighbours.
    144.0L, 0x1p62L, 0x1.fffffffep63L * 0x1.fffffffep63L, 18446744065119617025.0L, 4.0L, 0x1p-16382L * 4,
    // Integers near the ends of int.
    2147483647.0L, 2147483647.5L, -2147483648.0L, -2147483648.5L, 2147483648.0L, 31.999999999999999999L,
    Inf, -Inf, NaN};

TEST(SoftExtended, EveryPairOfEdgeOperandsGivesTheX87Result) {
  for (const long double a : EdgeOperands) {
    for (const long double b : EdgeOperands) CheckPair(a, b);
    CheckSingle(a);
  }
}

TEST(SoftExtended, ConversionsFromDoubleAndIntAreExact) {
  const std::vector<double> doubles = {0.0, -0.0, 1.0, -1.5, 0.1, DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN,
                                       -DBL_TRUE_MIN, 0x1.fffffffffffffp-1023, INFINITY, -INFINITY, 6.1e-17};
  for (const double d : doubles) EXPECT_TRUE(SameExtended(SoftExtended(d), static_cast<long double>(d))) << d;
  EXPECT_TRUE(std::isnan(ToHardware(SoftExtended(std::nan("")))));
  const std::vector<int> ints = {0, 1, -1, 23, 12100, 2147483647, -2147483647 - 1, 1 << 30};
  for (const int i : ints) EXPECT_TRUE(SameExtended(SoftExtended(i), static_cast<long double>(i))) << i;
}

TEST(SoftExtended, CancellationAndSignedZerosFollowTheX87) {
  const long double x = 0x1.23456789abcdef12p5L;
  EXPECT_TRUE(SameExtended(FromHardware(x) - FromHardware(x), x - x));  // +0
  EXPECT_TRUE(SameExtended(FromHardware(-x) + FromHardware(x), -x + x));
  EXPECT_TRUE(SameExtended(FromHardware(-0.0L) + FromHardware(-0.0L), -0.0L + -0.0L));  // -0
  EXPECT_TRUE(SameExtended(FromHardware(1 + Ulp1) - FromHardware(1.0L), (1 + Ulp1) - 1.0L));
  // A difference of two nearly equal products, as the rotation forms them.
  const double a = 0.7071067811865476, b = 0.7071067811865475;
  EXPECT_TRUE(SameExtended(SoftExtended(a) * a - SoftExtended(b) * b,
                           static_cast<long double>(a) * a - static_cast<long double>(b) * b));
  EXPECT_TRUE(SameExtended(SoftSqrt(SoftExtended(-0.0)), sqrtl(-0.0L)));
  EXPECT_TRUE(std::isnan(ToHardware(SoftSqrt(SoftExtended(-1.0)))));
}

// Random extended operands: every significand, exponents over the whole range or within the
// game's few powers of two around 1.
struct Operands {
  std::mt19937_64 Random{20261224};
  long double Extended(int exponent_span) {
    const uint64_t significand = Random() | (uint64_t{1} << 63);
    const int exponent = static_cast<int>(Random() % (2 * exponent_span + 1)) - exponent_span;
    SoftExtended s = SoftExtended::FromBits(significand, static_cast<uint16_t>(16383 + exponent));
    if ((Random() & 1) != 0) s.SignExponent |= 0x8000;
    return ToHardware(s);
  }
  // A double as the game has them, in pixels or radians.
  double GameDouble() {
    const double unit = static_cast<double>(Random() >> 11) * 0x1p-53;
    const double scale = std::ldexp(1.0, static_cast<int>(Random() % 80) - 60);
    return (Random() & 1) != 0 ? unit * scale : -unit * scale;
  }
};

constexpr int RandomCount = 2000000;

TEST(SoftExtended, RandomExtendedOperandsGiveTheX87Results) {
  Operands operands;
  for (int i = 0; i < RandomCount; ++i) {
    // Near exponents (so sums really add), then far ones up to over- and underflow.
    const int span = i % 4 == 0 ? 16400 : (i % 4 == 1 ? 70 : 3);
    const long double a = operands.Extended(span);
    const long double b = i % 8 == 7 ? a * (1 + operands.Extended(0) * 0x1p-40L) : operands.Extended(span);
    CheckPair(a, b);
    CheckSingle(std::fabs(a));
    if (HasFatalFailure()) return;
  }
}

TEST(SoftExtended, RandomGameFormulasGiveTheX87Results) {
  // The shapes of the game's formulas: products of doubles summed, differences squared and
  // summed, a root, a quotient, rounding to a double and to an integer.
  Operands operands;
  for (int i = 0; i < RandomCount; ++i) {
    const double a = operands.GameDouble(), b = operands.GameDouble(), c = operands.GameDouble();
    const double d = operands.GameDouble();
    const SoftExtended sum = SoftExtended(a) * b + SoftExtended(c) * d;
    const long double hard_sum = static_cast<long double>(a) * b + static_cast<long double>(c) * d;
    ASSERT_TRUE(SameExtended(sum, hard_sum)) << a << " " << b << " " << c << " " << d;
    ASSERT_TRUE(SameDouble(static_cast<double>(sum), static_cast<double>(hard_sum)));
    const SoftExtended dx = SoftExtended(a) - b, dy = SoftExtended(c) - d;
    const long double hdx = static_cast<long double>(a) - b, hdy = static_cast<long double>(c) - d;
    const SoftExtended root = SoftSqrt(dx * dx + dy * dy);
    const long double hard_root = sqrtl(hdx * hdx + hdy * hdy);
    ASSERT_TRUE(SameExtended(root, hard_root));
    ASSERT_EQ(root < 23, hard_root < 23);
    const SoftExtended quotient = SoftExtended(a) / SoftSqrt(SoftExtended(1) - SoftExtended(c) * c);
    ASSERT_TRUE(SameExtended(quotient, static_cast<long double>(a) / sqrtl(1.0L - static_cast<long double>(c) * c)));
    const long double scaled = static_cast<long double>(a) * 1000;
    if (std::fabs(scaled) < 0x1p31L) {
      ASSERT_EQ(SoftRoundHalfEven(SoftExtended(a) * 1000), static_cast<int>(std::nearbyint(scaled)));
      ASSERT_EQ(static_cast<int>(SoftExtended(a) * 1000), static_cast<int>(scaled));
    }
  }
}

TEST(SoftExtended, HalfwayRoundingToDoubleAndIntegerGoesToEven) {
  // Every significand that lies exactly half way between two doubles (or two integers), with
  // random upper bits: the even neighbour is chosen, as the x87 unit chooses.
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    const uint64_t significand = ((random() | (uint64_t{1} << 63)) & ~uint64_t{0x7FF}) | 0x400;
    const auto exponent = static_cast<uint16_t>(16383 + static_cast<int>(random() % 200) - 100);
    const SoftExtended s = SoftExtended::FromBits(significand, exponent);
    ASSERT_TRUE(SameDouble(static_cast<double>(s), static_cast<double>(ToHardware(s))));
    const SoftExtended half = SoftExtended::FromBits((significand & (~uint64_t{0} << 39)) | (uint64_t{1} << 38),
                                                     static_cast<uint16_t>(16383 + 24));
    ASSERT_EQ(SoftRoundHalfEven(half), static_cast<int>(std::nearbyint(ToHardware(half))));
  }
}

}  // namespace
