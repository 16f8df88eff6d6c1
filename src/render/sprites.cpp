// The arena backdrop and the ball sprite, generated from one radial shading rule.
#include "render/sprites.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "geometry/extended.h"
#include "geometry/rounding.h"
#include "platform/graphics.h"
#include "state/game_state.h"

namespace {

using Ext = Extended;

// The normalised squared distance n / r^2: the quotient is formed in extended precision and
// rounded to a double, like every stored intermediate.
double NormalisedSquare(int n, int r_squared) {
  return static_cast<double>(static_cast<Ext>(n) / static_cast<Ext>(r_squared));
}

}  // namespace

void ClearArenaBuffers() {
  std::memset(ArenaDepth, 0, DepthMapSize);
  std::memset(ArenaImage, 0, ImageBlockSize);
  const uint8_t header[4] = {249, 0, 249, 0};
  std::memcpy(ArenaImage, header, sizeof header);
}

void ClearSpriteTables() {
  std::memset(BallDepth, 0, SpriteTableSize);
  std::memset(BallShade, 0, SpriteTableSize);
}

void BuildArena() {
  const int r = ArenaRadius;
  const int r_squared = r * r;
  uint8_t* pixels = ArenaImage + 4;
  for (int y = 0; y < ViewSize; ++y) {
    for (int x = 0; x < ViewSize; ++x) {
      const int n = (x - ViewCentre) * (x - ViewCentre) + (y - ViewCentre) * (y - ViewCentre);
      if (n > r_squared) continue;
      const double q = NormalisedSquare(n, r_squared);
      // Truncation toward zero; both values are positive here.
      pixels[ViewSize * y + x] = static_cast<uint8_t>(static_cast<int>(30 * static_cast<Ext>(q) + 1));
      ArenaDepth[ViewSize * x + y] =
          static_cast<uint8_t>(static_cast<int>((1 - static_cast<Ext>(q)) * r + DepthOfCentrePlane));
    }
  }
}

void BuildBallSprite() {
  const int r = BallRadius;
  const int r_squared = r * r;
  for (int j = 0; j < 2 * r; ++j) {
    for (int i = 0; i < 2 * r; ++i) {
      const auto screen_x = static_cast<int16_t>(PreviewCentreX - r + i);
      const auto screen_y = static_cast<int16_t>(PreviewCentreY - r + j);
      const int n = (i - r) * (i - r) + (j - r) * (j - r);
      if (n > r_squared) {
        PutPixel(screen_x, screen_y, 0);
        continue;
      }
      const double q = NormalisedSquare(n, r_squared);
      const auto shade = static_cast<uint8_t>(RoundHalfEven(7 * static_cast<Ext>(q)) + 32);
      BallShade[SpriteSide * i + j] = shade;
      BallDepth[SpriteSide * i + j] = static_cast<uint8_t>(RoundHalfEven((1 - static_cast<Ext>(q)) * r));
      PutPixel(screen_x, screen_y, shade);
    }
  }
}
