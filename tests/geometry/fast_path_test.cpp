// The double fast paths (the rasterizer's turn and rounding of a ball, the collision test)
// against the exact extended computations they stand for: the same answers over the game's
// value ranges and near every rounding and comparison boundary. Built with each extended type.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "geometry/rotation.h"
#include "geometry/rounding.h"
#include "state/ball_contact.h"
#include "state/game_state.h"

namespace {

double Uniform(std::mt19937_64& random, double low, double high) {
  return low + (high - low) * (static_cast<double>(random() >> 11) * 0x1p-53);
}

// A point of the sphere of radius r.
Vector3 OnSphere(std::mt19937_64& random, double r) {
  const double z = Uniform(random, -1, 1);
  const double turn = Uniform(random, -Pi, Pi);
  const double ring = std::sqrt(1 - z * z);
  return Vector3{r * ring * std::cos(turn), r * ring * std::sin(turn), r * z};
}

// The game's arena radii: 50 to 110 in steps of 5.
double ArenaOf(std::mt19937_64& random) { return 50 + 5 * static_cast<double>(random() % 13); }

RoundedPoint RoundedExactly(Vector3 v, const TurnSines& s) {
  const Vector3 w = RotateBySines(v, s);
  return RoundedPoint{RoundHalfEven(w.X), RoundHalfEven(w.Y), RoundHalfEven(w.Z)};
}

bool operator==(RoundedPoint a, RoundedPoint b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }

struct Tally {
  long Decided = 0;
  long Declined = 0;
};

// The fast path, when it answers, and RotateAndRoundBySines always give the exact integers.
void ExpectTurnAgrees(Vector3 v, const TurnSines& s, Tally& tally) {
  const RoundedPoint exact = RoundedExactly(v, s);
  RoundedPoint fast{};
  if (RotateAndRoundInDoubles(v, s, fast)) {
    ++tally.Decided;
    ASSERT_TRUE(fast == exact) << std::hexfloat << v.X << " " << v.Y << " " << v.Z;
  } else {
    ++tally.Declined;
  }
  ASSERT_TRUE(RotateAndRoundBySines(v, s) == exact) << std::hexfloat << v.X << " " << v.Y << " " << v.Z;
}

TEST(RotateAndRound, AgreesWithTheExactTurnOverTheGamesRanges) {
  std::mt19937_64 random(2026122501);
  Tally tally;
  for (int i = 0; i < 200000; ++i) {
    const TurnSines s = SinesOf(Uniform(random, -Pi, Pi), Uniform(random, -Pi / 2, Pi / 2), Uniform(random, -Pi, Pi));
    ExpectTurnAgrees(OnSphere(random, ArenaOf(random)), s, tally);
    if (HasFatalFailure()) return;
  }
  // The doubles decide nearly always: a coordinate lies within the margin of a half about once
  // in 10^10.
  EXPECT_LE(tally.Declined, 2);
}

TEST(RotateAndRound, AgreesWithTheExactTurnNearEveryHalf) {
  // Points whose turned coordinates land on a half, or off it by about the fast path's error and
  // by a few times its margin: each is a turned-back target.
  std::mt19937_64 random(2026122502);
  const double offsets[] = {0, 0x1p-46, -0x1p-46, 0x1p-44, -0x1p-44, 0x1p-40, -0x1p-40, 1e-12, -1e-12};
  Tally tally;
  for (int i = 0; i < 40000; ++i) {
    const double a = Uniform(random, -Pi, Pi), b = Uniform(random, -Pi / 2, Pi / 2), c = Uniform(random, -Pi, Pi);
    const double offset = offsets[random() % std::size(offsets)];
    Vector3 target = OnSphere(random, ArenaOf(random));
    for (double* x : {&target.X, &target.Y, &target.Z}) {
      if (random() % 4 != 0) *x = std::floor(*x) + 0.5 + offset;
    }
    ExpectTurnAgrees(RotateBack(target, a, b, c), SinesOf(a, b, c), tally);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(tally.Declined, 1000);
  EXPECT_GT(tally.Decided, 10000);
}

TEST(RotateAndRound, ExactHalvesAndPointsOutsideTheDoublesRangeTakeTheExactTurn) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Vector3 V;
    double A, B, C;
    bool Decided;
  };
  // With no turn every step is exact, so the coordinates stay the halves they are.
  const Case cases[] = {
      {{2.5, -3.5, 0.5}, 0, 0, 0, false},  {{109.5, 0.25, -0.75}, 0, 0, 0, false},
      {{0.4, -0.25, 3}, 0, 0, 0, true},    {{-110, 0, 0}, 0, 0, 0, true},
      {{0x1p30, 0, 0}, 0.5, 0.5, 0.5, false}, {{nan, 1, 1}, 0.5, 0.5, 0.5, false},
      {{1, inf, 1}, 0.5, 0.5, 0.5, false}, {{3, 4, 5}, Pi, -Pi / 2, Pi / 3, true},
  };
  for (const Case& test : cases) {
    const TurnSines s = SinesOf(test.A, test.B, test.C);
    RoundedPoint fast{};
    EXPECT_EQ(RotateAndRoundInDoubles(test.V, s, fast), test.Decided) << test.V.X << " " << test.V.Y;
    if (std::isfinite(test.V.X) && std::isfinite(test.V.Y) && std::fabs(test.V.X) < 0x1p30) {
      EXPECT_TRUE(RotateAndRoundBySines(test.V, s) == RoundedExactly(test.V, s)) << test.V.X << " " << test.V.Y;
    }
  }
}

// The fast verdict, when it answers, and BallsTouch always give the exact answer.
void ExpectContactAgrees(const Vector3& older, const Vector3& newer, Tally& tally) {
  const auto hit_distance = static_cast<int16_t>(2 * BallRadius - 1);
  const bool exact = BallsTouchExactly(older, newer, hit_distance);
  const ContactVerdict fast = BallsTouchInDoubles(older, newer, hit_distance);
  if (fast == ContactVerdict::Unsure) {
    ++tally.Declined;
  } else {
    ++tally.Decided;
    ASSERT_EQ(fast == ContactVerdict::Touching, exact)
        << std::hexfloat << older.X << " " << older.Y << " " << older.Z << " / " << newer.X << " " << newer.Y << " "
        << newer.Z;
  }
  ASSERT_EQ(BallsTouch(older, newer), exact);
}

// older moved by distance along a random direction.
Vector3 Moved(std::mt19937_64& random, const Vector3& older, double distance) {
  const Vector3 d = OnSphere(random, distance);
  return Vector3{older.X + d.X, older.Y + d.Y, older.Z + d.Z};
}

TEST(BallsTouch, AgreesWithTheExactTestOverTheGamesRanges) {
  std::mt19937_64 random(2026122503);
  Tally tally;
  for (int i = 0; i < 200000; ++i) {
    BallRadius = static_cast<int16_t>(3 + random() % 10);
    const double arena = ArenaOf(random);
    const Vector3 older = OnSphere(random, arena);
    // Mostly near the hit distance, some anywhere on the sphere.
    const Vector3 newer =
        random() % 4 == 0 ? OnSphere(random, arena) : Moved(random, older, Uniform(random, 0, 6.0 * BallRadius));
    ExpectContactAgrees(older, newer, tally);
    if (HasFatalFailure()) return;
  }
  EXPECT_LE(tally.Declined, 2);
}

TEST(BallsTouch, AgreesWithTheExactTestAtTheHitDistance) {
  std::mt19937_64 random(2026122504);
  Tally tally;
  for (int i = 0; i < 40000; ++i) {
    BallRadius = static_cast<int16_t>(3 + random() % 10);
    const double h = 2.0 * BallRadius - 1;
    const Vector3 older = OnSphere(random, ArenaOf(random));
    // Within a few units of the last place of the hit distance, and a few margins from it.
    const int ulps = static_cast<int>(random() % 129) - 64;
    const double scale = random() % 2 == 0 ? 0x1p-52 : 0x1p-45;
    ExpectContactAgrees(older, Moved(random, older, h * (1 + ulps * scale)), tally);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(tally.Declined, 1000);
  EXPECT_GT(tally.Decided, 10000);
}

TEST(BallsTouch, ExactDistancesAndValuesOutsideTheDoublesRangeTakeTheExactTest) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int16_t Radius;
    Vector3 Older, Newer;
    bool Touching;
    ContactVerdict Fast;
  };
  const Case cases[] = {
      // 5 = |(3, 4, 0)|, 7 = |(2, 3, 6)|, 15 = |(9, 12, 0)|: exactly the hit distance is apart.
      {3, {40, 30, 0}, {43, 34, 0}, false, ContactVerdict::Unsure},
      {4, {-2, 3, 100}, {0, 0, 106}, false, ContactVerdict::Unsure},
      {8, {0, 0, 110}, {9, 12, 110}, false, ContactVerdict::Unsure},
      {12, {110, 0, 0}, {87, 0, 0}, false, ContactVerdict::Unsure},
      {12, {110, 0, 0}, {87.000000001, 0, 0}, true, ContactVerdict::Touching},
      {12, {110, 0, 0}, {86.999999999, 0, 0}, false, ContactVerdict::Apart},
      {1, {0, 0, 0}, {0, 0, 0}, true, ContactVerdict::Touching},
      {3, {1e300, 0, 0}, {-1e300, 0, 0}, false, ContactVerdict::Apart},
      {3, {inf, 0, 0}, {0, 0, 0}, false, ContactVerdict::Apart},
      {3, {inf, 0, 0}, {inf, 0, 0}, false, ContactVerdict::Unsure},
      {3, {nan, 0, 0}, {0, 0, 0}, false, ContactVerdict::Unsure},
  };
  for (const Case& test : cases) {
    BallRadius = test.Radius;
    EXPECT_EQ(BallsTouchInDoubles(test.Older, test.Newer, 2 * test.Radius - 1), test.Fast) << test.Older.X;
    EXPECT_EQ(BallsTouch(test.Older, test.Newer), test.Touching) << test.Older.X;
    EXPECT_EQ(BallsTouchExactly(test.Older, test.Newer, static_cast<int16_t>(2 * test.Radius - 1)), test.Touching);
  }
  // No positive hit distance (a radius of 0): only the exact test, which nothing touches.
  BallRadius = 0;
  EXPECT_FALSE(BallsTouch(Vector3{1, 2, 3}, Vector3{1, 2, 3}));
}

}  // namespace
