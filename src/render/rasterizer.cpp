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

// a where mask is set, else b.
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

inline __m128i Load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
inline void Store(uint8_t* at, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v); }

// New depths and colours of sixteen consecutive rows of one sprite column, and whether the ball
// wins any of them (else storing them would change nothing).
struct Window {
  __m128i Depth, Colour;
  bool Wins;
};

// All pixel tests of a window at once and without a branch: transparent and the z-test. A
// transparent entry gets depth 0, which never passes the z-test. The depth that stays is the
// greater: the ball's where it is nearer, else (equal depth included: the earlier ball wins) the
// old one, whose colour stays too. The colour is the bright one; CopyWonPixels dims it.
inline Window DrawWindow(const SpriteColumns& sprite, int i, int top, int at, __m128i lift, __m128i bright_base,
                         const uint8_t* depth_map) {
  const __m128i d = _mm_subs_epu8(Load(sprite.Raised[i] + top), lift);
  const __m128i old_depth = Load(depth_map + at);
  const __m128i depth = _mm_max_epu8(d, old_depth);
  const __m128i loses = _mm_cmpeq_epi8(depth, old_depth);
  const __m128i colour = _mm_add_epi8(bright_base, Load(sprite.Shade[i] + top));
  return {depth, Select(loses, Load(ViewColours + at), colour), _mm_movemask_epi8(loses) != 0xFFFF};
}

inline void StoreWindow(const Window& window, int at, uint8_t* depth_map) {
  if (!window.Wins) return;
  Store(depth_map + at, window.Depth);
  Store(ViewColours + at, window.Colour);
}

// The sprite in the windows of its columns. Both windows of a column are drawn before either is
// stored: the rows they share come out the same from both, and no load waits for a store it
// half overlaps. Needs what FitsWindows checks.
void SplatBallWindows(const SpriteColumns& sprite, Placement at, uint8_t bank, uint8_t* depth_map) {
  // Raised - (RaisedBy - Zb) = Relief + Zb at the opaque entries; FitsWindows keeps the
  // difference within 0..RaisedBy.
  const __m128i lift = _mm_set1_epi8(static_cast<char>(sprite.RaisedBy - at.Zb));
  const __m128i bright_base = _mm_set1_epi8(static_cast<char>(16 * bank));
  // In a local: the stores below could alias the sprite as far as the compiler knows.
  const int end_column = sprite.EndColumn;
  for (int i = sprite.FirstColumn; i < end_column; ++i) {
    const int column = ViewSize * (at.X0 + i) + at.Y0;
    const int top = sprite.WindowTop[i][0];
    const Window first = DrawWindow(sprite, i, top, column + top, lift, bright_base, depth_map);
    if (sprite.WindowCount[i] == 2) {
      const int second_top = sprite.WindowTop[i][1];
      const Window second = DrawWindow(sprite, i, second_top, column + second_top, lift, bright_base, depth_map);
      StoreWindow(second, column + second_top, depth_map);
    }
    StoreWindow(first, column + top, depth_map);
  }
}

#if defined(__x86_64__) || defined(__i386__)
// The same tests 32 rows at a time on a processor with AVX2, every column in one window from
// its row 0. Needs what FitsWindows checks for windows of 32 rows.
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
// Elsewhere (WebAssembly: its SIMD is 128 bits wide) the 16-row windows serve alone.
bool HasWideWindows() { return false; }
void SplatBallWide(const SpriteColumns&, Placement, uint8_t, uint8_t*) {}
#endif
bool UseWideWindows = HasWideWindows();

// The same sprite pixel by pixel, clipped to the view, for a ball off the sphere: such a ball
// cannot arise in a match, but it must not write outside the buffers.
void SplatBallClipped(const SpriteColumns& sprite, Placement at, uint8_t bank, uint8_t* depth_map) {
  const int first_i = std::max(0, -at.X0);
  const int end_i = std::min<int>(sprite.Side, ViewSize - at.X0);
  const int first_j = std::max(0, -at.Y0);
  const int end_j = std::min<int>(sprite.Side, ViewSize - at.Y0);
  for (int i = first_i; i < end_i; ++i) {
    for (int j = first_j; j < end_j; ++j) {
      const int shade = sprite.Shade[i][j];
      const int d = sprite.Relief[i][j] + at.Zb;
      const int pixel = ViewSize * (at.X0 + i) + at.Y0 + j;
      if (shade == 0 || d <= depth_map[pixel]) continue;
      ViewColours[pixel] = static_cast<uint8_t>(16 * bank + shade);
      depth_map[pixel] = static_cast<uint8_t>(d);
    }
  }
}

// True when the windows of window_rows rows may draw the ball: its square inside the view, every
// depth within a byte, and each window inside the depth maps.
bool FitsWindows(const SpriteColumns& sprite, Placement at, int window_rows) {
  const int last_column = at.X0 + sprite.Side - 1;
  return at.X0 >= 0 && at.Y0 >= 0 && last_column < ViewSize && at.Y0 + sprite.Side <= ViewSize &&
         at.Zb >= 0 && at.Zb + sprite.MaxRelief <= 255 &&
         ViewSize * last_column + at.Y0 + window_rows <= static_cast<int>(DepthMapSize);
}

// The balls are drawn into the depth map and ViewColours, both column by column like the sprite
// tables; the pixels they won then go into the row-by-row image in one pass.
void DrawView(int p, const SpriteColumns& sprite) {
  std::memcpy(ViewImage[p], ArenaImage, ImageBlockSize);
  std::memset(ViewDepth[p], 0, DepthMapSize);
  const Angles& angles = ViewAngles[p];
  const TurnSines sines = SinesOf(angles.A, angles.B, angles.C);
  // Every ball placed first, in a loop of independent turns that the processor overlaps. Only
  // the rounded coordinates place a ball: mostly from doubles, exact near a half.
  for (int16_t n = 1; n <= BallCount; ++n) {
    const Ball ball = LoadBall(n);
    const RoundedPoint v = RotateAndRoundBySines(ball.Position, sines);
    PlacedBalls[n - 1] = {{v.X - BallRadius + ViewCentre, v.Y - BallRadius + ViewCentre, v.Z + DepthOfCentrePlane},
                          ball.Bank};
  }
  ViewBox drawn = {ViewSize, 0, ViewSize, 0};
  for (int16_t n = 1; n <= BallCount; ++n) {
    const PlacedBall& ball = PlacedBalls[n - 1];
    const Placement at = ball.At;
    // Balls on the sphere keep every pixel they touch inside the view, at depths 17..249.
    ZOLT_INVARIANT(at.X0 + sprite.FirstColumn >= 0 && at.X0 + sprite.EndColumn <= ViewSize &&
                       at.Y0 + sprite.FirstRow >= 0 && at.Y0 + sprite.EndRow <= ViewSize,
                   "a ball sprite reaches outside its view");
    ZOLT_INVARIANT(sprite.EndColumn == 0 || (at.Zb + sprite.MinRelief >= 17 && at.Zb + sprite.MaxRelief <= 249),
                   "a ball pixel's depth lies outside 17..249");
    if (UseWideWindows && FitsWindows(sprite, at, 2 * SpriteWindowRows)) {
      SplatBallWide(sprite, at, ball.Bank, ViewDepth[p]);
    } else if (FitsWindows(sprite, at, SpriteWindowRows)) {
      SplatBallWindows(sprite, at, ball.Bank, ViewDepth[p]);
    } else {
      SplatBallClipped(sprite, at, ball.Bank, ViewDepth[p]);
    }
    // The box of every sprite square, clipped to the view: the only pixels a ball can have won.
    drawn.FirstX = std::min(drawn.FirstX, std::max(at.X0, 0));
    drawn.EndX = std::max(drawn.EndX, std::min<int>(at.X0 + sprite.Side, ViewSize));
    drawn.FirstY = std::min(drawn.FirstY, std::max(at.Y0, 0));
    drawn.EndY = std::max(drawn.EndY, std::min<int>(at.Y0 + sprite.Side, ViewSize));
  }
  CopyWonPixels(ViewDepth[p], ViewImage[p], drawn);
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
