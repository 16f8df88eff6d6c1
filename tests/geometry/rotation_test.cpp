// Rotate, RotateBack, AngleBetween and ArcCos: exact identities and round trips.
#include "geometry/rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

const double HalfPi = static_cast<double>(HalfPiExtended);

void ExpectSame(const Vector3& actual, const Vector3& expected) {
  EXPECT_EQ(actual.X, expected.X);
  EXPECT_EQ(actual.Y, expected.Y);
  EXPECT_EQ(actual.Z, expected.Z);
}

double Distance(const Vector3& u, const Vector3& v) {
  return std::sqrt((u.X - v.X) * (u.X - v.X) + (u.Y - v.Y) * (u.Y - v.Y) + (u.Z - v.Z) * (u.Z - v.Z));
}

TEST(Constants, ExtendedValuesAreTheNearestToPiAndHalfPi) {
  EXPECT_EQ(PiExtended, acosl(-1.0L));
  EXPECT_EQ(HalfPiExtended, PiExtended / 2);
  EXPECT_EQ(static_cast<double>(PiExtended), Pi);
  EXPECT_EQ(HalfPi, std::acos(0.0));
}

TEST(Rotate, ZeroAnglesLeaveVectorsUnchanged) {
  for (const Vector3 v : {Vector3{0, 0, 110}, Vector3{-3.25, 1e-300, 7}, Vector3{1e10, -0.5, -1e-10}}) {
    ExpectSame(Rotate(v, 0, 0, 0), v);
    ExpectSame(RotateBack(v, 0, 0, 0), v);
  }
}

// Turns of a single axis, exact because every product of a sine or cosine with 0, 1 or 110
// fits the extended significand and is then rounded once, as the double product is.
TEST(Rotate, SingleTurnsOfAxisVectorsAreExact) {
  for (const double t : {0.1, -0.7, 1.0, 2.5, -3.0, Pi}) {
    for (const double r : {1.0, 110.0}) {
      ExpectSame(Rotate({0, 0, r}, t, 0, 0), {0, r * std::sin(t), r * std::cos(t)});
      ExpectSame(Rotate({0, 0, r}, 0, t, 0), {r * std::sin(t), 0, r * std::cos(t)});
    }
    ExpectSame(Rotate({1, 0, 0}, 0, 0, t), {std::cos(t), -std::sin(t), 0});
  }
}

TEST(Rotate, HalfTurnByTheDoubleNearestPiLeavesTheSineOfPi) {
  const Vector3 w = Rotate({0, 1, 0}, Pi, 0, 0);
  ExpectSame(w, {0, -1, -std::sin(Pi)});
  EXPECT_NEAR(w.Z, -1.2246e-16, 1e-20);
}

TEST(Rotate, RotateBackUndoesRotateAndBack) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> angle(-Pi, Pi);
  std::uniform_real_distribution<double> coordinate(-120, 120);
  for (int n = 0; n < 20000; ++n) {
    const Vector3 v{coordinate(random), coordinate(random), coordinate(random)};
    const double a = angle(random), b = angle(random) / 2, c = angle(random);
    const double length = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
    // Twelve stored roundings of values no larger than |v|, each within half a unit in the last
    // place, plus one unit for each sine and cosine: well under 40 units of 2^-53 |v|.
    const double tolerance = 40 * 0x1p-53 * length;
    ASSERT_LE(Distance(RotateBack(Rotate(v, a, b, c), a, b, c), v), tolerance) << n;
    ASSERT_LE(Distance(Rotate(RotateBack(v, a, b, c), a, b, c), v), tolerance) << n;
  }
}

TEST(Rotate, RotateBackIsNotRotateWithNegatedAngles) {
  const Vector3 v{10, 20, 30};
  EXPECT_GT(Distance(RotateBack(v, 0.5, 0.6, 0.7), Rotate(v, -0.5, -0.6, -0.7)), 1.0);
}

TEST(Rotate, ResultAssignedToItsOwnInputMatchesSeparateResult) {
  const Vector3 start{3, -4, 110};
  Vector3 v = start;
  v = Rotate(v, 0.3, -0.2, 1.1);
  ExpectSame(v, Rotate(start, 0.3, -0.2, 1.1));
  Vector3 w = start;
  w = RotateBack(w, 0.3, -0.2, 1.1);
  ExpectSame(w, RotateBack(start, 0.3, -0.2, 1.1));
}

TEST(Rotate, PrecomputedSinesGiveRotateExactly) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> angle(-Pi, Pi);
  for (int n = 0; n < 1000; ++n) {
    const double a = angle(random), b = angle(random), c = angle(random);
    const Vector3 v{angle(random) * 30, angle(random) * 30, angle(random) * 30};
    ExpectSame(RotateBySines(v, SinesOf(a, b, c)), Rotate(v, a, b, c));
  }
}

struct AngleCase {
  Vector3 U, V;
  double Expected;
};

TEST(AngleBetween, ParallelOppositeAndPerpendicularAreExact) {
  const AngleCase cases[] = {
      {{3, 4, 0}, {6, 8, 0}, 0.0},
      {{3, 4, 0}, {-3, -4, 0}, Pi},
      {{1, 0, 0}, {0, 1, 0}, HalfPi},
      {{0, 0, 110}, {0, 0, 1}, 0.0},
      {{0, 0, -110}, {0, 0, 1}, Pi},
  };
  for (const AngleCase& c : cases) {
    EXPECT_EQ(AngleBetween(c.U, c.V), c.Expected);
    EXPECT_EQ(AngleBetween(c.V, c.U), c.Expected);
  }
}

TEST(AngleBetween, IsSymmetricAndNearTheTrueAngle) {
  std::mt19937_64 random(99);
  std::uniform_real_distribution<double> coordinate(-100, 100);
  for (int n = 0; n < 10000; ++n) {
    const Vector3 u{coordinate(random), coordinate(random), coordinate(random)};
    const Vector3 v{coordinate(random), coordinate(random), coordinate(random)};
    const double angle = AngleBetween(u, v);
    ASSERT_EQ(angle, AngleBetween(v, u));
    // Reference: the angle from the cross and dot products, well conditioned everywhere.
    const long double cx = static_cast<long double>(u.Y) * v.Z - static_cast<long double>(u.Z) * v.Y;
    const long double cy = static_cast<long double>(u.Z) * v.X - static_cast<long double>(u.X) * v.Z;
    const long double cz = static_cast<long double>(u.X) * v.Y - static_cast<long double>(u.Y) * v.X;
    const long double dot = static_cast<long double>(u.X) * v.X + static_cast<long double>(u.Y) * v.Y +
                            static_cast<long double>(u.Z) * v.Z;
    const double reference = static_cast<double>(atan2l(sqrtl(cx * cx + cy * cy + cz * cz), dot));
    // q is rounded to a double, and the arc cosine magnifies that near 0 and pi.
    ASSERT_NEAR(angle, reference, 1e-7) << n;
  }
}

TEST(ArcCos, EndsAndMiddleAreExact) {
  EXPECT_EQ(ArcCos(1.0), 0.0);
  EXPECT_EQ(ArcCos(-1.0), Pi);
  EXPECT_EQ(ArcCos(0.0), HalfPi);
  EXPECT_EQ(ArcCos(-0.0), HalfPi);
}

TEST(ArcCos, IsThePrincipalArcCosine) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> argument(-1, 1);
  for (int n = 0; n < 10000; ++n) {
    const double x = argument(random);
    const double reference = std::acos(x);
    ASSERT_LE(std::fabs(ArcCos(x) - reference), 2 * (std::nextafter(reference, 4.0) - reference)) << x;
  }
  // Next to the ends, where the quotient inside the arc tangent is largest.
  EXPECT_NEAR(ArcCos(std::nextafter(1.0, 0.0)), std::acos(std::nextafter(1.0, 0.0)), 1e-20);
  EXPECT_NEAR(ArcCos(std::nextafter(-1.0, 0.0)), std::acos(std::nextafter(-1.0, 0.0)), 1e-15);
}

}  // namespace
