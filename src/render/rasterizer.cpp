// Draws both players' views of the ball list through their z-buffers and shows them.
#include "render/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/rotation.h"
#include "platform/graphics.h"
#include "shell/game_state.h"

namespace {

constexpr int ViewCentre = 125;
constexpr int DepthOfCentrePlane = 127;
constexpr int SpriteStride = 24;
constexpr int16_t ViewLeftX[2] = {20, 370};
constexpr int16_t ViewTopY = 20;

// Nearest integer, a half to the even neighbour (the default rounding mode).
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// Splats the sprite of one ball with its top-left at (x0, y0) and depth base zb into view p.
// Within the setup limits every ball lies on the sphere and its sprite inside the view; the
// sprite is still clipped to the view, per ball, so that a ball off the sphere cannot write
// outside the buffers.
void SplatBall(int p, int x0, int y0, int zb, uint8_t bank) {
  const int side = 2 * BallRadius;
  const int first_i = std::max(0, -x0);
  const int last_i = std::min(side, ViewSize - x0);
  const int first_j = std::max(0, -y0);
  const int last_j = std::min(side, ViewSize - y0);
  const int bright_base = 16 * bank;
  // Each sprite entry lands on its own pixel, so walking the sprite column by column (the order
  // of the depth tables) gives the same picture as walking it row by row.
  for (int i = first_i; i < last_i; ++i) {
    const int sx = x0 + i;
    const uint8_t* shade_column = BallShade + SpriteStride * i;
    const uint8_t* relief_column = BallDepth + SpriteStride * i;
    uint8_t* depth_column = ViewDepth[p] + ViewSize * sx + y0;
    const uint8_t* arena_column = ArenaDepth + ViewSize * sx + y0;
    uint8_t* image_column = ViewImage[p] + 4 + sx + ViewSize * y0;
    for (int j = first_j; j < last_j; ++j) {
      const int shade = shade_column[j];
      if (shade == 0) continue;  // transparent
      const int d = relief_column[j] + zb;
      // Equal depth keeps what is there: the earlier ball wins.
      if (d <= depth_column[j]) continue;
      // Level with the arena's near surface counts as behind it: dim.
      const int colour = bright_base + shade + (d > arena_column[j] ? 0 : 8);
      image_column[ViewSize * j] = static_cast<uint8_t>(colour);
      depth_column[j] = static_cast<uint8_t>(d);
    }
  }
}

void DrawView(int p) {
  std::memcpy(ViewImage[p], ArenaImage, ImageBlockSize);
  std::memset(ViewDepth[p], 0, DepthMapSize);
  const Angles& angles = ViewAngles[p];
  const TurnSines sines = SinesOf(angles.A, angles.B, angles.C);
  for (int16_t i = 1; i <= BallCount; ++i) {
    const Ball ball = LoadBall(i);
    const Vector3 v = RotateBySines(ball.Position, sines);
    const int x0 = RoundHalfEven(v.X) - BallRadius + ViewCentre;
    const int y0 = RoundHalfEven(v.Y) - BallRadius + ViewCentre;
    const int zb = RoundHalfEven(v.Z) + DepthOfCentrePlane;
    SplatBall(p, x0, y0, zb, ball.Bank);
  }
}

}  // namespace

void RenderViews() {
  DrawView(0);
  DrawView(1);
  // Both views go up together, after both are complete.
  PutImage(ViewLeftX[0], ViewTopY, ViewImage[0], CopyPut);
  PutImage(ViewLeftX[1], ViewTopY, ViewImage[1], CopyPut);
}
