// RenderViews against the plain baseline rasterizer on random ball lists of every size pair.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "baseline_rasterizer.h"
#include "fake_platform.h"
#include "geometry/rotation.h"
#include "platform/backend.h"
#include "render/rasterizer.h"
#include "render/rasterizer_windows.h"
#include "state/game_state.h"

namespace {

// The two views, both z-buffers and the surface, as one draw left them.
struct Drawn {
  uint8_t Image[2][ImageBlockSize];
  uint8_t Depth[2][DepthMapSize];
  uint8_t Surface[640 * 480];
};

void Capture(Drawn& drawn) {
  for (int p = 0; p < 2; ++p) {
    std::memcpy(drawn.Image[p], ViewImage[p], ImageBlockSize);
    std::memcpy(drawn.Depth[p], ViewDepth[p], DepthMapSize);
  }
  std::memcpy(drawn.Surface, SurfacePixels(), sizeof drawn.Surface);
}

// Random views and balls on the sphere where RotateBack puts a view's front centre, as moves
// lay them; random banks among 0, 1 and the wreck.
void LayRandomBalls(std::mt19937& random, int count) {
  std::uniform_real_distribution<double> angle(-Pi, Pi);
  for (int p = 0; p < 2; ++p) ViewAngles[p] = Angles{angle(random), angle(random) / 2, angle(random)};
  const uint8_t banks[] = {0, 1, WreckBank};
  BallCount = 0;
  for (int n = 0; n < count; ++n) {
    const Vector3 front = {0, 0, static_cast<double>(ArenaRadius)};
    ++BallCount;
    StoreBall(BallCount, Ball{RotateBack(front, angle(random), angle(random) / 2, angle(random)),
                              banks[random() % 3]});
  }
  // Now and then a ball twice at one place, for equal depths.
  if (count >= 2 && random() % 2 == 0) StoreBall(BallCount, LoadBall(static_cast<int16_t>(1 + random() % (count - 1))));
}

// Both ways of drawing: 32 rows at a time (where the processor can) and the page's 16-bit keys.
class RenderViewsReferenceTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { AllowWideWindows(GetParam()); }
  void TearDown() override { AllowWideWindows(true); }
};

INSTANTIATE_TEST_SUITE_P(Windows, RenderViewsReferenceTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "Wide" : "Narrow"; });

TEST_P(RenderViewsReferenceTest, EverySizePairMatchesTheBaselineByteForByte) {
  static Drawn fast, plain;
  std::mt19937 random(GetParam() ? 2024 : 2025);
  std::uniform_int_distribution<int> count(0, MaxBalls);
  for (int16_t arena_radius = 50; arena_radius <= 110; arena_radius += 5) {
    MakeArena(arena_radius);
    for (int16_t ball_radius = 3; ball_radius <= 12; ++ball_radius) {
      MakeBallSprite(ball_radius);
      // The largest list once for the largest sizes, random lengths otherwise.
      const int balls = arena_radius == 110 && ball_radius == 12 ? MaxBalls : count(random);
      LayRandomBalls(random, balls);
      RenderViewsBaseline();
      Capture(plain);
      for (int p = 0; p < 2; ++p) {
        std::memset(ViewImage[p], 0xA5, ImageBlockSize);
        std::memset(ViewDepth[p], 0xA5, DepthMapSize);
      }
      RenderViews();
      Capture(fast);
      const auto where = ::testing::Message() << "arena " << arena_radius << ", ball " << ball_radius
                                              << ", " << balls << " balls";
      for (int p = 0; p < 2; ++p) {
        ASSERT_EQ(std::memcmp(fast.Image[p], plain.Image[p], ImageBlockSize), 0) << where << ", image " << p;
        ASSERT_EQ(std::memcmp(fast.Depth[p], plain.Depth[p], DepthMapSize), 0) << where << ", depth " << p;
      }
      ASSERT_EQ(std::memcmp(fast.Surface, plain.Surface, sizeof fast.Surface), 0) << where << ", surface";
    }
  }
}

// A sprite table changed in place, at the same radius, is drawn as it stands now.
TEST_P(RenderViewsReferenceTest, FollowsTheSpriteTablesWhenTheyChangeInPlace) {
  static Drawn fast, plain;
  std::mt19937 random(7);
  MakeArena(110);
  MakeBallSprite(12);
  LayRandomBalls(random, 300);
  RenderViews();
  // Holes in the sprite and a flatter relief: entries no real sprite has.
  for (int k = 0; k < 24 * 24; k += 7) BallShade[k] = 0;
  for (int k = 3; k < 24 * 24; k += 5)
    if (BallDepth[k] >= 3) BallDepth[k] = static_cast<uint8_t>(BallDepth[k] - 3);
  RenderViewsBaseline();
  Capture(plain);
  RenderViews();
  Capture(fast);
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(std::memcmp(fast.Image[p], plain.Image[p], ImageBlockSize), 0) << p;
    EXPECT_EQ(std::memcmp(fast.Depth[p], plain.Depth[p], DepthMapSize), 0) << p;
  }
}

// Banks the game never gives, whose colours pass 127 (beyond what a key holds) and wrap past 255,
// are drawn as the baseline draws them, each bank alone in a list and among the game's.
TEST_P(RenderViewsReferenceTest, BanksBeyondTheGamesAreDrawnAsTheBaselineDrawsThem) {
  static Drawn fast, plain;
  std::mt19937 random(11);
  MakeArena(110);
  MakeBallSprite(12);
  for (const uint8_t bank : {5, 6, 7, 15, 255}) {
    for (const bool alone : {true, false}) {
      LayRandomBalls(random, 400);
      for (int16_t n = 1; n <= BallCount; ++n)
        if (alone || n % 7 == 0) SetBallBank(n, bank);
      RenderViewsBaseline();
      Capture(plain);
      RenderViews();
      Capture(fast);
      for (int p = 0; p < 2; ++p) {
        ASSERT_EQ(std::memcmp(fast.Image[p], plain.Image[p], ImageBlockSize), 0) << int{bank} << " " << alone << " " << p;
        ASSERT_EQ(std::memcmp(fast.Depth[p], plain.Depth[p], DepthMapSize), 0) << int{bank} << " " << alone << " " << p;
      }
    }
  }
}

// A ball off the sphere breaks the rasterizer's invariants: the checking build stops at once
// with one line; an ordinary build clips its sprite to the view and writes nothing outside it.
TEST_P(RenderViewsReferenceTest, BallOffTheSphereStopsTheCheckingBuildElseIsClipped) {
  MakeArena(110);
  MakeBallSprite(12);
  ViewAngles[0] = ViewAngles[1] = Angles{0, 0, 0};
  BallCount = 0;
  ++BallCount;
  StoreBall(BallCount, Ball{{-130, 0, 0}, 0});
#if defined(ZOLT_CHECKED) && ZOLT_CHECKED
  EXPECT_DEATH(RenderViews(), "zolt2: invariant broken: a ball sprite reaches outside its view");
#else
  RenderViews();
  // Centre at column -5: the columns from 0 to 6 show the sprite's right part, bright.
  EXPECT_EQ(ViewImage[0][4 + 250 * 125 + 0], BallShade[24 * 17 + 12]);
  EXPECT_EQ(ViewImage[0][4 + 250 * 125 + 6], BallShade[24 * 23 + 12]);
  EXPECT_EQ(ViewImage[0][4 + 250 * 125 + 7], ArenaImage[4 + 250 * 125 + 7]);
#endif
}

}  // namespace
