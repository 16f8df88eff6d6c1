// ComputeViewAngles: the round-start frames, sign rules, the degenerate frame and long walks.
#include "geometry/view_orientation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/rotation.h"

namespace {

// pi/2 held in extended precision less ArcCos(0), the double nearest pi/2.
const double RoundStartB = static_cast<double>(HalfPiExtended - static_cast<long double>(std::acos(0.0)));

double Distance(const Vector3& u, const Vector3& v) {
  return std::sqrt((u.X - v.X) * (u.X - v.X) + (u.Y - v.Y) * (u.Y - v.Y) + (u.Z - v.Z) * (u.Z - v.Z));
}

Angles AnglesOf(const Vector3& frame_y, const Vector3& frame_z) {
  Angles angles{99, 99, 99};
  ComputeViewAngles(frame_y, frame_z, angles);
  return angles;
}

TEST(ComputeViewAngles, RoundStartOfPlayerOne) {
  EXPECT_GT(RoundStartB, 6.1e-17);
  EXPECT_LT(RoundStartB, 6.2e-17);
  for (const double r : {50.0, 85.0, 110.0}) {
    const Angles angles = AnglesOf({0, r, 0}, {0, 0, r});
    EXPECT_EQ(angles.A, 0.0);
    EXPECT_EQ(angles.B, RoundStartB);
    EXPECT_EQ(angles.C, 0.0);
  }
}

TEST(ComputeViewAngles, RoundStartOfPlayerTwo) {
  for (const double r : {50.0, 85.0, 110.0}) {
    const Angles angles = AnglesOf({0, -r, 0}, {0, 0, -r});
    EXPECT_EQ(angles.A, Pi);
    EXPECT_EQ(angles.B, RoundStartB);
    EXPECT_EQ(angles.C, 0.0);
  }
}

struct SignCase {
  Vector3 FrameY, FrameZ;
  bool ANegative;
};

TEST(ComputeViewAngles, OnlyAStrictlyNegativeFrameYFlipsA) {
  const SignCase cases[] = {
      {{0, 110, -1}, {0, 1, 110}, false},
      {{0, 110, 1}, {0, -1, 110}, true},
      {{0, 110, 0}, {0, 0.0, 110}, false},
      {{0, 110, 0}, {0, -0.0, 110}, false},
      {{0, -110, 0}, {0, -0.0, -110}, false},
      {{0, 1, 110}, {0, -110, 1}, true},
  };
  for (const SignCase& c : cases) {
    const Angles angles = AnglesOf(c.FrameY, c.FrameZ);
    EXPECT_EQ(std::signbit(angles.A) && angles.A != 0, c.ANegative) << c.FrameZ.Y << " " << c.FrameZ.Z;
    const double length = std::sqrt(c.FrameZ.Y * c.FrameZ.Y + c.FrameZ.Z * c.FrameZ.Z);
    EXPECT_LE(Distance(Rotate({0, 0, length}, angles.A, angles.B, angles.C), c.FrameZ), 1e-7 * length);
  }
}

// FrameZ on the view's x axis leaves A undefined by the formulas; A = 0 must still give an
// orientation that maps both world axes onto the frame.
TEST(ComputeViewAngles, FrameOnTheViewXAxisTakesAZero) {
  const double r = 110;
  const Vector3 frames[][2] = {
      {{0, r, 0}, {r, 0, 0}},   {{0, -r, 0}, {r, 0, 0}},  {{0, 0, r}, {r, 0, 0}},
      {{0, 0, -r}, {-r, 0, 0}}, {{0, r, 0}, {-r, -0.0, 0}}, {{0, 0, r}, {r, 0, -0.0}},
  };
  for (const auto& frame : frames) {
    const Angles angles = AnglesOf(frame[0], frame[1]);
    EXPECT_EQ(angles.A, 0.0);
    EXPECT_TRUE(std::isfinite(angles.B) && std::isfinite(angles.C));
    EXPECT_LE(Distance(Rotate({0, 0, r}, angles.A, angles.B, angles.C), frame[1]), 1e-6 * r);
    EXPECT_LE(Distance(Rotate({0, r, 0}, angles.A, angles.B, angles.C), frame[0]), 1e-6 * r);
  }
}

struct WalkCase {
  int ArenaRadius;
  int BallRadius;
  unsigned Seed;
};

// A player's frame turned the way a match turns it: steering moves of one step angle about the
// view's x or y axis, and half turns by the double nearest pi, in place and never renormalised.
TEST(ComputeViewAngles, ReproducesFramesAlongLongWalks) {
  const WalkCase cases[] = {{110, 8, 1}, {50, 12, 2}, {75, 3, 3}, {110, 12, 4}, {95, 5, 5}};
  for (const WalkCase& c : cases) {
    const double r = c.ArenaRadius;
    const double step = static_cast<double>(c.BallRadius) / c.ArenaRadius * 2;
    const double turns[6][2] = {{step, 0}, {-step, 0}, {0, step}, {0, -step}, {0, Pi}, {Pi, 0}};
    std::mt19937 random(c.Seed);
    for (const double start_sign : {1.0, -1.0}) {
      Vector3 frame_y{0, start_sign * r, 0};
      Vector3 frame_z{0, 0, start_sign * r};
      int turn = 0;
      for (int move = 0; move < 3000; ++move) {
        // Runs of one heading with occasional changes and warps, as players steer.
        if (random() % 4 == 0) turn = static_cast<int>(random() % 6);
        const double first = turns[turn][0], second = turns[turn][1];
        frame_y = Rotate(frame_y, first, second, 0);
        frame_z = Rotate(frame_z, first, second, 0);
        if (turn >= 4) turn = static_cast<int>(random() % 4);

        const Angles angles = AnglesOf(frame_y, frame_z);
        ASSERT_LE(std::fabs(angles.A), Pi);
        ASSERT_LE(std::fabs(angles.B), Pi / 2);
        ASSERT_LE(std::fabs(angles.C), Pi);
        // Each angle comes from an arc cosine of a double quotient: near 0 and pi its error is
        // up to sqrt(2 * 2^-53), about 1.5e-8 rad; three of them with margin, times the radius.
        // The frame's own drift from rounding over 3000 turns is below 1e-11 r.
        const double z_error = Distance(Rotate({0, 0, r}, angles.A, angles.B, angles.C), frame_z);
        ASSERT_LE(z_error, 1e-7 * r) << "move " << move;
        // The sign of C is tried once: when the true turn about FrameZ is below 5e-6 rad the
        // positive sign stays, leaving FrameY up to 1e-5 rad off; otherwise it is as close as
        // FrameZ.
        const double y_error = Distance(Rotate({0, r, 0}, angles.A, angles.B, angles.C), frame_y);
        if (std::fabs(angles.C) > 1e-5) {
          ASSERT_LE(y_error, 1e-7 * r) << "move " << move;
        } else {
          ASSERT_LE(y_error, 1.1e-5 * r) << "move " << move;
        }
      }
    }
  }
}

}  // namespace
