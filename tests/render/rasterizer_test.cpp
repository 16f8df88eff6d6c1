// RenderViews: backdrop, placement, z-buffer, bright and dim shades, banks and extreme columns.
#include "render/rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "fake_platform.h"
#include "geometry/rotation.h"
#include "geometry/view_orientation.h"
#include "platform/graphics.h"
#include "state/game_state.h"

namespace {

uint8_t ViewPixel(int p, int x, int y) { return ViewImage[p][4 + 250 * y + x]; }
uint8_t ViewDepthAt(int p, int x, int y) { return ViewDepth[p][250 * x + y]; }
uint8_t Shade(int i, int j) { return BallShade[24 * i + j]; }
uint8_t Relief(int i, int j) { return BallDepth[24 * i + j]; }
const int16_t ViewLeft[2] = {20, 370};

class RenderViewsTest : public ::testing::Test {
 protected:
  void SetUp() override { UseSizes(110, 8); }

  static void UseSizes(int16_t arena_radius, int16_t ball_radius) {
    MakeArena(arena_radius);
    MakeBallSprite(ball_radius);
    const double r = arena_radius;
    ComputeViewAngles({0, r, 0}, {0, 0, r}, ViewAngles[0]);
    ComputeViewAngles({0, -r, 0}, {0, 0, -r}, ViewAngles[1]);
    BallCount = 0;
  }

  static void AddBall(Vector3 position, uint8_t bank) {
    ++BallCount;
    StoreBall(BallCount, Ball{position, bank});
  }

  // Every entry of the sprite whose centre lands on view p's pixel (cx, cy) at depth base zb:
  // colour 16 * bank + shade (+ 8 when dim) and depth relief + zb.
  static void ExpectSprite(int p, int cx, int cy, int zb, uint8_t bank, bool dim) {
    const int r = BallRadius;
    for (int i = 0; i < 2 * r; ++i)
      for (int j = 0; j < 2 * r; ++j) {
        if (Shade(i, j) == 0) continue;
        const int x = cx - r + i, y = cy - r + j;
        EXPECT_EQ(ViewPixel(p, x, y), 16 * bank + Shade(i, j) + (dim ? 8 : 0)) << x << " " << y;
        EXPECT_EQ(ViewDepthAt(p, x, y), Relief(i, j) + zb) << x << " " << y;
      }
  }
};

TEST_F(RenderViewsTest, EmptyListShowsTheBareBackdropInBothViews) {
  for (int p = 0; p < 2; ++p) {
    std::memset(ViewImage[p], 0xAB, ImageBlockSize);
    std::memset(ViewDepth[p], 0xAB, DepthMapSize);
  }
  RenderViews();
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(std::memcmp(ViewImage[p], ArenaImage, ImageBlockSize), 0);
    for (size_t k = 0; k < DepthMapSize; ++k) ASSERT_EQ(ViewDepth[p][k], 0) << k;
    for (int y = 0; y < 250; ++y)
      for (int x = 0; x < 250; ++x)
        ASSERT_EQ(GetPixel(static_cast<int16_t>(ViewLeft[p] + x), static_cast<int16_t>(20 + y)),
                  ArenaImage[4 + 250 * y + x]) << p << " " << x << " " << y;
  }
}

// A player's latest ball goes where RotateBack puts the view's front centre, so it is drawn at
// the centre of that player's view, in front of the arena, however the player has moved.
TEST_F(RenderViewsTest, NewestBallSitsBrightAtTheCentreOfItsPlayersView) {
  const double r = ArenaRadius;
  const double step = 2.0 * BallRadius / ArenaRadius;
  for (int p = 0; p < 2; ++p) {
    const double sign = p == 0 ? 1 : -1;
    Vector3 frame_y{0, sign * r, 0}, frame_z{0, 0, sign * r};
    const double turns[][2] = {{step, 0}, {step, 0}, {0, -step}, {Pi, 0}, {0, step}, {-step, 0}};
    for (const auto& turn : turns) {
      frame_y = Rotate(frame_y, turn[0], turn[1], 0);
      frame_z = Rotate(frame_z, turn[0], turn[1], 0);
    }
    ComputeViewAngles(frame_y, frame_z, ViewAngles[p]);
    const Angles& a = ViewAngles[p];
    BallCount = 0;
    AddBall(RotateBack({0, 0, r}, a.A, a.B, a.C), static_cast<uint8_t>(p));
    RenderViews();
    EXPECT_EQ(ViewPixel(p, 125, 125), 16 * p + 32);
    EXPECT_EQ(ViewDepthAt(p, 125, 125), 127 + ArenaRadius + BallRadius);
    ExpectSprite(p, 125, 125, 127 + ArenaRadius, static_cast<uint8_t>(p), false);
    // One column more to the left of the centre than to the right, and likewise for rows.
    EXPECT_EQ(ViewPixel(p, 117, 125), 16 * p + 39);
    EXPECT_EQ(ViewPixel(p, 116, 125), ArenaImage[4 + 250 * 125 + 116]);
    EXPECT_EQ(ViewPixel(p, 133, 125), ArenaImage[4 + 250 * 125 + 133]);
    EXPECT_EQ(ViewPixel(p, 125, 116), ArenaImage[4 + 250 * 116 + 125]);
    EXPECT_EQ(GetPixel(static_cast<int16_t>(ViewLeft[p] + 125), 145), 16 * p + 32);
  }
}

struct SurfaceCase {
  uint8_t ArenaDepthAtCentre;
  uint8_t Colour;
};

TEST_F(RenderViewsTest, LevelWithTheNearSurfaceIsDimAndOneAboveIsBright) {
  // The centre entry of a ball at the front centre has depth 127 + 110 + 8 = 245.
  const SurfaceCase cases[] = {{244, 32}, {245, 40}, {246, 40}, {0, 32}};
  for (const SurfaceCase& c : cases) {
    ArenaDepth[250 * 125 + 125] = c.ArenaDepthAtCentre;
    BallCount = 0;
    AddBall({0, 0, 110}, 0);
    RenderViews();
    EXPECT_EQ(ViewPixel(0, 125, 125), c.Colour) << int{c.ArenaDepthAtCentre};
    EXPECT_EQ(ViewDepthAt(0, 125, 125), 245);
  }
}

struct OrderCase {
  double FirstZ;
  uint8_t FirstBank;
  double SecondZ;
  uint8_t SecondBank;
  uint8_t CentreColour;
};

TEST_F(RenderViewsTest, NearerPixelWinsAndEqualDepthKeepsTheEarlierBall) {
  const OrderCase cases[] = {
      {110, 0, 110, 1, 32}, {110, 1, 110, 0, 48}, {108, 0, 110, 1, 48}, {110, 0, 108, 1, 32},
  };
  for (const OrderCase& c : cases) {
    BallCount = 0;
    AddBall({0, 0, c.FirstZ}, c.FirstBank);
    AddBall({0, 0, c.SecondZ}, c.SecondBank);
    RenderViews();
    EXPECT_EQ(ViewPixel(0, 125, 125), c.CentreColour);
    if (c.FirstZ == c.SecondZ) ExpectSprite(0, 125, 125, 237, c.FirstBank, false);
  }
}

TEST_F(RenderViewsTest, BanksInFrontAndBehindTheArena) {
  for (const uint8_t bank : {uint8_t{0}, uint8_t{1}, WreckBank}) {
    for (const double z : {110.0, -110.0}) {
      BallCount = 0;
      AddBall({0, 0, z}, bank);
      RenderViews();
      const bool behind = z < 0;
      ExpectSprite(0, 125, 125, static_cast<int>(z) + 127, bank, behind);
      // Player 2 looks from the other side: the same ball is in front for it, or behind.
      ExpectSprite(1, 125, 125, static_cast<int>(-z) + 127, bank, !behind);
    }
  }
  BallCount = 0;
  AddBall({0, 0, 110}, WreckBank);
  AddBall({0, 0, -110}, WreckBank);
  RenderViews();
  EXPECT_EQ(ViewPixel(0, 125, 125), 96);
  EXPECT_EQ(ViewPixel(0, 117, 125), 103);
  EXPECT_EQ(ViewPixel(1, 125, 125), 96);
}

TEST_F(RenderViewsTest, LargestSizesReachColumnsAndRowsThreeAnd246) {
  UseSizes(110, 12);
  AddBall({-110, 0, 0}, 0);
  AddBall({110, 0, 0}, 1);
  AddBall({0, -110, 0}, 0);
  AddBall({0, 110, 0}, 1);
  RenderViews();
  // Outside the arena disc every ball pixel is bright. Player 1's view is the world itself.
  EXPECT_EQ(ViewPixel(0, 3, 125), 39);
  EXPECT_EQ(ViewDepthAt(0, 3, 125), 127);
  EXPECT_EQ(ViewPixel(0, 2, 125), 0);
  EXPECT_EQ(ViewPixel(0, 246, 125), 16 + 38);
  EXPECT_EQ(ViewPixel(0, 247, 125), 0);
  EXPECT_EQ(ViewPixel(0, 125, 3), 39);
  EXPECT_EQ(ViewPixel(0, 125, 2), 0);
  EXPECT_EQ(ViewPixel(0, 125, 246), 16 + 38);
  EXPECT_EQ(ViewPixel(0, 125, 247), 0);
  EXPECT_EQ(GetPixel(20 + 3, 20 + 125), 39);
  EXPECT_EQ(GetPixel(20 + 246, 20 + 125), 16 + 38);
}

// The rasterizer as the algorithm states it, sprite row by sprite row, as an oracle for the
// column-wise loop of the real one.
void ReferenceView(int p, uint8_t* image, uint8_t* depth) {
  std::memcpy(image, ArenaImage, ImageBlockSize);
  std::memset(depth, 0, DepthMapSize);
  const Angles& a = ViewAngles[p];
  for (int16_t n = 1; n <= BallCount; ++n) {
    const Ball ball = LoadBall(n);
    const Vector3 v = Rotate(ball.Position, a.A, a.B, a.C);
    const int x0 = static_cast<int>(std::nearbyint(v.X)) - BallRadius + 125;
    const int y0 = static_cast<int>(std::nearbyint(v.Y)) - BallRadius + 125;
    const int zb = static_cast<int>(std::nearbyint(v.Z)) + 127;
    for (int j = 0; j < 2 * BallRadius; ++j)
      for (int i = 0; i < 2 * BallRadius; ++i) {
        const int sx = x0 + i, sy = y0 + j, d = Relief(i, j) + zb;
        if (Shade(i, j) == 0 || d <= depth[250 * sx + sy]) continue;
        image[4 + 250 * sy + sx] =
            static_cast<uint8_t>(16 * ball.Bank + Shade(i, j) + (d > ArenaDepth[250 * sx + sy] ? 0 : 8));
        depth[250 * sx + sy] = static_cast<uint8_t>(d);
      }
  }
}

TEST_F(RenderViewsTest, ManyBallsMatchTheRowByRowReference) {
  static uint8_t image[ImageBlockSize], depth[DepthMapSize];
  const int16_t sizes[][2] = {{110, 8}, {110, 12}, {50, 3}, {75, 11}};
  std::mt19937 random(11);
  std::uniform_real_distribution<double> angle(-Pi, Pi);
  for (const auto& size : sizes) {
    UseSizes(size[0], size[1]);
    ViewAngles[0] = Angles{angle(random), angle(random) / 2, angle(random)};
    for (int n = 0; n < 600; ++n) {
      const double a = angle(random), b = angle(random) / 2, c = angle(random);
      const uint8_t banks[] = {0, 1, WreckBank};
      AddBall(RotateBack({0, 0, static_cast<double>(ArenaRadius)}, a, b, c), banks[random() % 3]);
    }
    // Two balls at one place, to exercise equal depths.
    StoreBall(BallCount, LoadBall(1));
    RenderViews();
    for (int p = 0; p < 2; ++p) {
      ReferenceView(p, image, depth);
      EXPECT_EQ(std::memcmp(ViewImage[p], image, ImageBlockSize), 0) << size[0] << " " << size[1] << " " << p;
      EXPECT_EQ(std::memcmp(ViewDepth[p], depth, DepthMapSize), 0) << size[0] << " " << size[1] << " " << p;
    }
  }
}

}  // namespace
