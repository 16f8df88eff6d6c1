// The view rasterizer written as plainly as its algorithm reads: the yardstick for RenderViews.
#include "baseline_rasterizer.h"

#include <cmath>
#include <cstring>

#include "geometry/rotation.h"
#include "geometry/rounding.h"
#include "platform/graphics.h"
#include "render/rasterizer.h"
#include "state/game_state.h"

namespace {

// Draws one view from a copy of the arena picture and a cleared depth map: each ball's centre is
// turned by the view's angles and rounded, then its sprite is depth-tested pixel by pixel.
void DrawViewBaseline(int p) {
  std::memcpy(ViewImage[p], ArenaImage, ImageBlockSize);
  std::memset(ViewDepth[p], 0, DepthMapSize);
  const Angles& angles = ViewAngles[p];
  const TurnSines sines = SinesOf(angles.A, angles.B, angles.C);
  for (int16_t n = 1; n <= BallCount; ++n) {
    const Ball ball = LoadBall(n);
    const Vector3 v = RotateBySines(ball.Position, sines);
    const int x0 = RoundHalfEven(v.X) - BallRadius + ViewCentre;
    const int y0 = RoundHalfEven(v.Y) - BallRadius + ViewCentre;
    const int zb = RoundHalfEven(v.Z) + DepthOfCentrePlane;
    for (int j = 0; j <= 2 * BallRadius - 1; ++j) {
      for (int i = 0; i <= 2 * BallRadius - 1; ++i) {
        const int sx = x0 + i;
        const int sy = y0 + j;
        const int d = BallDepth[SpriteSide * i + j] + zb;
        const int shade = BallShade[SpriteSide * i + j];
        if (shade == 0) continue;
        // The test is strict, so at equal depth the ball earlier in the list stays, and a depth of
        // 0 or less never draws.
        if (!(d > ViewDepth[p][250 * sx + sy])) continue;
        int colour = 16 * ball.Bank + shade;
        // Level with or behind the arena's depth, the colour is 8 higher: bank 2, shade 5 gives 37
        // in front, 45 behind.
        if (!(d > ArenaDepth[250 * sx + sy])) colour += 8;
        // The image runs by rows after 4 leading bytes, the depth maps by columns, hence the
        // swapped indices.
        ViewImage[p][4 + 250 * sy + sx] = static_cast<uint8_t>(colour);
        ViewDepth[p][250 * sx + sy] = static_cast<uint8_t>(d);
      }
    }
  }
}

}  // namespace

void RenderViewsBaseline() {
  DrawViewBaseline(0);
  DrawViewBaseline(1);
  PutImage(ViewLeftX[0], ViewTopY, ViewImage[0], CopyPut);
  PutImage(ViewLeftX[1], ViewTopY, ViewImage[1], CopyPut);
}
