// The arena backdrop and the ball sprite: the last-bit edge cases and the ranges of every size.
#include "render/sprites.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fake_platform.h"
#include "platform/graphics.h"
#include "state/game_state.h"

namespace {

// Checks the arena disc and the ball sprite that MakeArena and MakeBallSprite leave in global
// tables, first at chosen entries and then across whole tables for a range of radii. Both shapes
// depend on q, the squared distance from the centre over the squared radius: colour numbers rise
// with q and depth falls. The arena image lies row by row behind four bytes, while its depth map
// and both sprite tables lie column by column, hence the different index formulas. The tables are
// shared, so each check must follow the build for its own radius.
uint8_t ArenaPixel(int x, int y) { return ArenaImage[4 + 250 * y + x]; }
uint8_t ArenaDepthAt(int x, int y) { return ArenaDepth[250 * x + y]; }
uint8_t Shade(int i, int j) { return BallShade[24 * i + j]; }
uint8_t Relief(int i, int j) { return BallDepth[24 * i + j]; }

// Inside the disc Image is 1 + 30q and Depth is 127 + (1 - q) * Radius with the fraction cut off;
// outside both are 0. For radius 110 at (15, 125), q is 1, which gives 31 and 127.
struct ArenaCase {
  int16_t Radius;
  int X, Y;
  uint8_t Image, Depth;
};

TEST(BuildArena, EdgePixels) {
  const ArenaCase cases[] = {
      {110, 125, 125, 1, 237}, {110, 125, 15, 31, 127}, {110, 15, 125, 31, 127}, {110, 235, 125, 31, 127},
      {110, 125, 235, 31, 127}, {110, 125, 14, 0, 0},   {110, 14, 125, 0, 0},    {110, 236, 125, 0, 0},
      // The exact depth is 138, but the double 10890 / 12100 lies just above 0.9.
      {110, 92, 26, 28, 137},
      {50, 75, 125, 31, 127},  {50, 175, 125, 31, 127}, {50, 125, 75, 31, 127},  {50, 125, 175, 31, 127},
      {50, 74, 125, 0, 0},     {50, 176, 125, 0, 0},    {50, 125, 74, 0, 0},     {50, 125, 176, 0, 0},
      {50, 125, 125, 1, 177},
  };
  for (const ArenaCase& c : cases) {
    MakeArena(c.Radius);
    EXPECT_EQ(ArenaPixel(c.X, c.Y), c.Image) << c.Radius << " (" << c.X << ", " << c.Y << ")";
    EXPECT_EQ(ArenaDepthAt(c.X, c.Y), c.Depth) << c.Radius << " (" << c.X << ", " << c.Y << ")";
  }
}

TEST(BuildArena, EverySizeFillsExactlyItsDiscWithinTheRanges) {
  for (int16_t r = 50; r <= 110; r += 5) {
    MakeArena(r);
    // The four bytes are two little-endian words of 249, one less than the picture's width and
    // height of 250.
    EXPECT_EQ(ArenaImage[0], 249);
    EXPECT_EQ(ArenaImage[1], 0);
    EXPECT_EQ(ArenaImage[2], 249);
    EXPECT_EQ(ArenaImage[3], 0);
    for (int y = 0; y < 250; ++y)
      for (int x = 0; x < 250; ++x) {
        const int n = (x - 125) * (x - 125) + (y - 125) * (y - 125);
        const int image = ArenaPixel(x, y), depth = ArenaDepthAt(x, y);
        // Integer arithmetic keeps the rim exact: a pixel at distance r belongs to the disc, where
        // the depth is still 127 and not 0.
        if (n <= r * r) {
          ASSERT_TRUE(image >= 1 && image <= 31) << r << " " << x << " " << y;
          ASSERT_TRUE(depth >= 127 && depth <= 127 + r) << r << " " << x << " " << y;
        } else {
          ASSERT_EQ(image, 0) << r << " " << x << " " << y;
          ASSERT_EQ(depth, 0) << r << " " << x << " " << y;
        }
      }
    EXPECT_EQ(ArenaPixel(125, 125), 1);
    EXPECT_EQ(ArenaDepthAt(125, 125), 127 + r);
    EXPECT_EQ(ArenaPixel(125 - r, 125), 31);
    EXPECT_EQ(ArenaDepthAt(125, 125 + r), 127);
  }
}

// Shade is 32 + 7q and Depth is (1 - q) * Radius, both rounded to nearest. Entry (15, 8) of radius
// 8 lies 7 from the centre, so q = 49 / 64: 5.36 gives shade 37 and 1.875 gives depth 2.
struct SpriteCase {
  int16_t Radius;
  int I, J;
  uint8_t Shade, Depth;
};

TEST(BuildBallSprite, EdgeEntries) {
  const SpriteCase cases[] = {
      {8, 8, 8, 32, 8}, {8, 0, 8, 39, 0}, {8, 8, 0, 39, 0}, {8, 15, 8, 37, 2}, {8, 0, 7, 0, 0},
      // q = 0.25 exactly: (1 - q) * 6 = 4.5 goes to the even 4.
      {6, 3, 6, 34, 4}, {6, 6, 3, 34, 4},
      // The exact depth is 9.5, but the double 5 / 100 lies just above 0.05.
      {10, 9, 8, 32, 9},
  };
  for (const SpriteCase& c : cases) {
    MakeBallSprite(c.Radius);
    EXPECT_EQ(Shade(c.I, c.J), c.Shade) << c.Radius << " (" << c.I << ", " << c.J << ")";
    EXPECT_EQ(Relief(c.I, c.J), c.Depth) << c.Radius << " (" << c.I << ", " << c.J << ")";
  }
}

TEST(BuildBallSprite, WholeSpriteOfRadiusThree) {
  const uint8_t shades[6][6] = {
      {0, 0, 0, 39, 0, 0},        {0, 38, 36, 35, 36, 38}, {0, 36, 34, 33, 34, 36},
      {39, 35, 33, 32, 33, 35},   {0, 36, 34, 33, 34, 36}, {0, 38, 36, 35, 36, 38},
  };
  // Depth 0 does not mean outside: entry (1, 1) has q = 8 / 9, so its depth 0.33 rounds to 0 while
  // its shade is 38. Only shade 0 marks an empty entry.
  const uint8_t depths[6][6] = {
      {0, 0, 0, 0, 0, 0}, {0, 0, 1, 2, 1, 0}, {0, 1, 2, 3, 2, 1},
      {0, 2, 3, 3, 3, 2}, {0, 1, 2, 3, 2, 1}, {0, 0, 1, 2, 1, 0},
  };
  MakeBallSprite(3);
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(Shade(i, j), shades[j][i]) << "(" << i << ", " << j << ")";
      EXPECT_EQ(Relief(i, j), depths[j][i]) << "(" << i << ", " << j << ")";
    }
}

TEST(BuildBallSprite, EverySizeFillsItsBallAndDrawsThePreview) {
  for (int16_t r = 3; r <= 12; ++r) {
    MakeBallSprite(r);
    // Again over a marker instead of a cleared square: the preview must write colour 0 itself
    // outside the ball, and nothing outside its 2r x 2r square.
    SetFillStyle(SolidFill, 200);
    Bar(460, 220, 500, 260);
    std::memset(BallShade, 0, SpriteTableSize);
    std::memset(BallDepth, 0, SpriteTableSize);
    BuildBallSprite();
    for (int i = 0; i < 24; ++i)
      for (int j = 0; j < 24; ++j) {
        const int n = (i - r) * (i - r) + (j - r) * (j - r);
        // The centre is entry r, so the sprite reaches r entries to the left but only r - 1 to the
        // right. Without the limits on i and j, entry (2r, r) would pass the distance test
        // although it lies outside the square.
        const bool inside = i < 2 * r && j < 2 * r && n <= r * r;
        if (inside) {
          ASSERT_TRUE(Shade(i, j) >= 32 && Shade(i, j) <= 39) << r << " " << i << " " << j;
          ASSERT_LE(Relief(i, j), r) << r << " " << i << " " << j;
        } else {
          ASSERT_EQ(Shade(i, j), 0) << r << " " << i << " " << j;
          ASSERT_EQ(Relief(i, j), 0) << r << " " << i << " " << j;
        }
      }
    EXPECT_EQ(Shade(r, r), 32);
    EXPECT_EQ(Relief(r, r), r);
    EXPECT_EQ(Shade(0, r), 39);
    for (int y = 220; y <= 260; ++y)
      for (int x = 460; x <= 500; ++x) {
        // Entry (r, r) appears at pixel (480, 240). The largest square, for radius 12, spans
        // columns 468 to 491, so marker pixels remain on every side to reveal stray writes.
        const int i = x - (480 - r), j = y - (240 - r);
        const bool in_square = i >= 0 && i < 2 * r && j >= 0 && j < 2 * r;
        const uint8_t expected = in_square ? Shade(i, j) : 200;
        ASSERT_EQ(GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y)), expected) << r << " " << x << " " << y;
      }
  }
}

}  // namespace
