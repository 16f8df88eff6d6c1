// Draws both players' views of the ball list through their z-buffers and shows them.
#include "render/rasterizer.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/rotation.h"
#include "platform/graphics.h"
#include "platform/invariant.h"
#include "render/rasterizer_windows.h"
#include "render/sprite_columns.h"
#include "render/view_columns.h"
#include "state/game_state.h"

namespace {

// Where one ball's sprite goes: top-left column and row, and the depth base.
struct Placement {
  int X0, Y0, Zb;
};

// Where each ball of the view being drawn goes, with its bank.
struct PlacedBall {
  Placement At;
  uint8_t Bank;
};
PlacedBall PlacedBalls[MaxBalls];

// The 16-bit keys of view_columns.h, KeyRows rows a vector.
inline __m128i LoadKeys(const uint16_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
inline void StoreKeys(uint16_t* at, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v); }

// The greater of two unsigned 16-bit lanes (SSE4.1 has it in one step; WebAssembly's SIMD too).
inline __m128i MaxKeys(__m128i a, __m128i b) {
#if defined(__SSE4_1__)
  return _mm_max_epu16(a, b);
#else
  return _mm_add_epi16(_mm_subs_epu16(a, b), b);
#endif
}

// The sprite into ViewKeys, Vectors vectors of every column from its row 0, without a branch:
// a ball's key is depth << 8 | colour, from one saturating subtraction (transparent entries stay
// 0, which no key is below); the greater key stays, its bit 7 set, so that a later ball of the
// same depth loses to it. Rows below the sprite's entries keep their key, or 0 becomes 0x80.
// Needs what FitsKeys checks.
template <int Vectors>
void SplatBallKeys(const SpriteColumns& sprite, Placement at, uint8_t bank) {
  // RaisedKeys - lift = (Relief + Zb) << 8 | (16 * bank + Shade) at the opaque entries, without
  // a borrow: lift lies in 1..RaisedBy << 8, as FitsKeys keeps RaisedBy - Zb at 1 or more and
  // DrawView the colours below 128.
  const __m128i lift = _mm_set1_epi16(static_cast<short>(((sprite.RaisedBy - at.Zb) << 8) - 16 * bank));
  const __m128i stored = _mm_set1_epi16(0x80);
  // In locals: the stores below could alias the sprite as far as the compiler knows.
  const int end_column = sprite.EndColumn;
  uint16_t* column = ViewKeys + ViewSize * (at.X0 + sprite.FirstColumn) + at.Y0;
  for (int i = sprite.FirstColumn; i < end_column; ++i, column += ViewSize) {
    for (int v = 0; v < Vectors; ++v) {
      const __m128i key = _mm_subs_epu16(LoadKeys(sprite.RaisedKeys[i] + KeyRows * v), lift);
      StoreKeys(column + KeyRows * v, _mm_or_si128(MaxKeys(key, LoadKeys(column + KeyRows * v)), stored));
    }
  }
}

// The sprite's columns i and rows j that fall inside the view at the ball's place.
struct SpriteClip {
  int FirstI, EndI, FirstJ, EndJ;
};
SpriteClip ClipToView(const SpriteColumns& sprite, Placement at) {
  return {std::max(0, -at.X0), std::min<int>(sprite.Side, ViewSize - at.X0), std::max(0, -at.Y0),
          std::min<int>(sprite.Side, ViewSize - at.Y0)};
}

// The same pixel by pixel, clipped to the view, for a ball off the sphere: such a ball cannot
// arise in a match, but it must not write outside the buffers.
void SplatBallKeysClipped(const SpriteColumns& sprite, Placement at, uint8_t bank) {
  const SpriteClip clip = ClipToView(sprite, at);
  for (int i = clip.FirstI; i < clip.EndI; ++i) {
    for (int j = clip.FirstJ; j < clip.EndJ; ++j) {
      const int shade = sprite.Shade[i][j];
      const int d = sprite.Relief[i][j] + at.Zb;
      uint16_t& key = ViewKeys[ViewSize * (at.X0 + i) + at.Y0 + j];
      if (shade == 0 || d <= key >> 8) continue;
      key = static_cast<uint16_t>((d & 0xFF) << 8 | 0x80 | (16 * bank + shade));
    }
  }
}

// True when SplatBallKeys may draw the ball: its square inside the view, every depth within a
// byte with lift above 0, and every vector inside the keys.
bool FitsKeys(const SpriteColumns& sprite, Placement at) {
  const int last_column = at.X0 + sprite.Side - 1;
  return at.X0 >= 0 && at.Y0 >= 0 && last_column < ViewSize && at.Y0 + sprite.Side <= ViewSize &&
         at.Zb >= 0 && at.Zb + sprite.MaxRelief <= 254 &&
         ViewSize * last_column + at.Y0 + KeyRows * sprite.KeyVectors <= static_cast<int>(DepthMapSize);
}

#if defined(__x86_64__) || defined(__i386__)
// On a processor with AVX2: the sprite into the depth map and ViewColours 32 rows at a time,
// every column in one window from its row 0, without a branch per pixel: transparent entries
// get depth 0 (Raised less RaisedBy - Zb, saturating), which never passes the z-test; the
// greater depth stays (equal depth keeps the earlier ball's), and with it its colour, the bright
// one (CopyWonPixels dims it). Needs what FitsWindows checks.
[[gnu::target("avx2")]] inline __m256i LoadWide(const uint8_t* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}
[[gnu::target("avx2")]] inline void StoreWide(uint8_t* at, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
}
[[gnu::target("avx2")]] void SplatBallWide(const SpriteColumns& sprite, Placement at, uint8_t bank,
                                           uint8_t* depth_map) {
  const __m256i lift = _mm256_set1_epi8(static_cast<char>(sprite.RaisedBy - at.Zb));
  const __m256i bright_base = _mm256_set1_epi8(static_cast<char>(16 * bank));
  const int end_column = sprite.EndColumn;
  for (int i = sprite.FirstColumn; i < end_column; ++i) {
    const int column = ViewSize * (at.X0 + i) + at.Y0;
    const __m256i d = _mm256_subs_epu8(LoadWide(sprite.Raised[i]), lift);
    const __m256i old_depth = LoadWide(depth_map + column);
    const __m256i depth = _mm256_max_epu8(d, old_depth);
    const __m256i loses = _mm256_cmpeq_epi8(depth, old_depth);
    // A column wholly behind what is there changes nothing.
    if (_mm256_movemask_epi8(loses) == -1) continue;
    const __m256i colour = _mm256_add_epi8(bright_base, LoadWide(sprite.Shade[i]));
    StoreWide(depth_map + column, depth);
    StoreWide(ViewColours + column, _mm256_blendv_epi8(colour, LoadWide(ViewColours + column), loses));
  }
}

// Whether this processor has AVX2, asked once; tests may turn the wide windows off.
bool HasWideWindows() { return __builtin_cpu_supports("avx2"); }
#else
// Elsewhere (WebAssembly: its SIMD is 128 bits wide) the keys serve alone.
bool HasWideWindows() { return false; }
void SplatBallWide(const SpriteColumns&, Placement, uint8_t, uint8_t*) {}
#endif
bool UseWideWindows = HasWideWindows();

// The same sprite pixel by pixel, clipped to the view, for a ball off the sphere or a colour
// beyond the keys: neither can arise in a match, but must not write outside the buffers.
void SplatBallClipped(const SpriteColumns& sprite, Placement at, uint8_t bank, uint8_t* depth_map) {
  const SpriteClip clip = ClipToView(sprite, at);
  for (int i = clip.FirstI; i < clip.EndI; ++i) {
    for (int j = clip.FirstJ; j < clip.EndJ; ++j) {
      const int shade = sprite.Shade[i][j];
      const int d = sprite.Relief[i][j] + at.Zb;
      const int pixel = ViewSize * (at.X0 + i) + at.Y0 + j;
      if (shade == 0 || d <= depth_map[pixel]) continue;
      ViewColours[pixel] = static_cast<uint8_t>(16 * bank + shade);
      depth_map[pixel] = static_cast<uint8_t>(d);
    }
  }
}

// True when the 32-row windows may draw the ball: its square inside the view, every depth
// within a byte, and each window inside the depth maps.
bool FitsWindows(const SpriteColumns& sprite, Placement at) {
  const int last_column = at.X0 + sprite.Side - 1;
  return at.X0 >= 0 && at.Y0 >= 0 && last_column < ViewSize && at.Y0 + sprite.Side <= ViewSize &&
         at.Zb >= 0 && at.Zb + sprite.MaxRelief <= 255 &&
         ViewSize * last_column + at.Y0 + SpriteColumnRows <= static_cast<int>(DepthMapSize);
}

// Grows box by the sprite square at at, clipped to the view: the only pixels a ball can win.
void AddToBox(ViewBox& box, const SpriteColumns& sprite, Placement at) {
  box.FirstX = std::min(box.FirstX, std::max(at.X0, 0));
  box.EndX = std::max(box.EndX, std::min<int>(at.X0 + sprite.Side, ViewSize));
  box.FirstY = std::min(box.FirstY, std::max(at.Y0, 0));
  box.EndY = std::max(box.EndY, std::min<int>(at.Y0 + sprite.Side, ViewSize));
}

// Balls on the sphere keep every pixel they touch inside the view, at depths 17..249.
void CheckPlacement([[maybe_unused]] const SpriteColumns& sprite, [[maybe_unused]] Placement at) {
  ZOLT_INVARIANT(at.X0 + sprite.FirstColumn >= 0 && at.X0 + sprite.EndColumn <= ViewSize &&
                     at.Y0 + sprite.FirstRow >= 0 && at.Y0 + sprite.EndRow <= ViewSize,
                 "a ball sprite reaches outside its view");
  ZOLT_INVARIANT(sprite.EndColumn == 0 || (at.Zb + sprite.MinRelief >= 17 && at.Zb + sprite.MaxRelief <= 249),
                 "a ball pixel's depth lies outside 17..249");
}

// The placed balls into the depth map and ViewColours, 32 rows at a time where the processor
// can (else pixel by pixel), then their pixels into the image.
void DrawBallsInBytes(int p, const SpriteColumns& sprite) {
  ViewBox drawn = {ViewSize, 0, ViewSize, 0};
  for (int16_t n = 0; n < BallCount; ++n) {
    const PlacedBall& ball = PlacedBalls[n];
    CheckPlacement(sprite, ball.At);
    if (UseWideWindows && FitsWindows(sprite, ball.At)) {
      SplatBallWide(sprite, ball.At, ball.Bank, ViewDepth[p]);
    } else {
      SplatBallClipped(sprite, ball.At, ball.Bank, ViewDepth[p]);
    }
    AddToBox(drawn, sprite, ball.At);
  }
  CopyWonPixels(ViewDepth[p], ViewImage[p], drawn);
}

// The placed balls into ViewKeys, then their pixels and depths into the image and the depth map.
template <int Vectors>
void DrawBallsInKeys(int p, const SpriteColumns& sprite) {
  ViewBox drawn = {ViewSize, 0, ViewSize, 0};
  for (int16_t n = 0; n < BallCount; ++n) {
    const PlacedBall& ball = PlacedBalls[n];
    CheckPlacement(sprite, ball.At);
    if (FitsKeys(sprite, ball.At)) {
      SplatBallKeys<Vectors>(sprite, ball.At, ball.Bank);
    } else {
      SplatBallKeysClipped(sprite, ball.At, ball.Bank);
    }
    AddToBox(drawn, sprite, ball.At);
  }
  CopyWonKeys(ViewDepth[p], ViewImage[p], drawn);
}

// The balls are drawn column by column like the sprite tables, into the depth map and
// ViewColours (the 32-row windows) or into ViewKeys (128-bit SIMD); the pixels they won then go
// into the row-by-row image in one pass.
void DrawView(int p, const SpriteColumns& sprite) {
  std::memcpy(ViewImage[p], ArenaImage, ImageBlockSize);
  std::memset(ViewDepth[p], 0, DepthMapSize);
  const Angles& angles = ViewAngles[p];
  const TurnSines sines = SinesOf(angles.A, angles.B, angles.C);
  // Every ball placed first, in a loop of independent turns that the processor overlaps. Only
  // the rounded coordinates place a ball: mostly from doubles, exact near a half.
  uint8_t top_bank = 0;
  for (int16_t n = 1; n <= BallCount; ++n) {
    const Ball ball = LoadBall(n);
    const RoundedPoint v = RotateAndRoundBySines(ball.Position, sines);
    PlacedBalls[n - 1] = {{v.X - BallRadius + ViewCentre, v.Y - BallRadius + ViewCentre, v.Z + DepthOfCentrePlane},
                          ball.Bank};
    top_bank = std::max(top_bank, ball.Bank);
  }
  // A key holds a colour below 128: the game's banks and shades give at most 103.
  if (UseWideWindows || 16 * top_bank + sprite.MaxShade > 0x7F) {
    DrawBallsInBytes(p, sprite);
  } else if (sprite.KeyVectors <= 1) {
    DrawBallsInKeys<1>(p, sprite);
  } else if (sprite.KeyVectors == 2) {
    DrawBallsInKeys<2>(p, sprite);
  } else {
    DrawBallsInKeys<3>(p, sprite);
  }
}

}  // namespace

void AllowWideWindows(bool allowed) { UseWideWindows = allowed && HasWideWindows(); }

void RenderViews() {
  const SpriteColumns& sprite = CurrentSpriteColumns();
  DrawView(0, sprite);
  DrawView(1, sprite);
  // Both views go up together, after both are complete.
  PutImage(ViewLeftX[0], ViewTopY, ViewImage[0], CopyPut);
  PutImage(ViewLeftX[1], ViewTopY, ViewImage[1], CopyPut);
}
