// A view drawn column by column: the colour of each pixel the balls won, kept in the depth
// maps' order, and its copy into the row-by-row view image.
#include "render/view_columns.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "state/game_state.h"

uint8_t ViewColours[62500];

namespace {

constexpr int Block = 16;

// Transposes a 16 x 16 byte block in place: on return v[k] holds byte k of every input vector.
inline void TransposeBlock(__m128i v[Block]) {
  // Each round interleaves the bytes of vector k with those of vector k + 8, which moves one bit
  // of a byte's position from its vector number to its place within the vector; after four
  // rounds the two have traded places.
  for (int round = 0; round < 4; ++round) {
    __m128i t[Block];
    for (int k = 0; k < Block / 2; ++k) {
      t[2 * k] = _mm_unpacklo_epi8(v[k], v[k + Block / 2]);
      t[2 * k + 1] = _mm_unpackhi_epi8(v[k], v[k + Block / 2]);
    }
    std::copy(t, t + Block, v);
  }
}

// The block of columns x..x+15 and rows y..y+15.
void CopyBlock(const uint8_t* depth_map, uint8_t* pixels, int x, int y) {
  __m128i colour[Block], won[Block];
  const __m128i eight = _mm_set1_epi8(8);
  for (int k = 0; k < Block; ++k) {
    const int at = ViewSize * (x + k) + y;
    const __m128i bright = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ViewColours + at));
    won[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth_map + at));
    // Not above the arena's near surface (level with it included): dim, 8 further on.
    const __m128i arena = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ArenaDepth + at));
    const __m128i dim = _mm_cmpeq_epi8(_mm_max_epu8(won[k], arena), arena);
    colour[k] = _mm_add_epi8(bright, _mm_and_si128(dim, eight));
  }
  TransposeBlock(colour);
  TransposeBlock(won);
  for (int k = 0; k < Block; ++k) {
    auto* row = reinterpret_cast<__m128i*>(pixels + ViewSize * (y + k) + x);
    const __m128i keep = _mm_cmpeq_epi8(won[k], _mm_setzero_si128());
    const __m128i old = _mm_loadu_si128(row);
    _mm_storeu_si128(row, _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, colour[k])));
  }
}

}  // namespace

void CopyWonPixels(const uint8_t* depth_map, uint8_t* image, ViewBox box) {
  if (box.FirstX >= box.EndX || box.FirstY >= box.EndY) return;
  uint8_t* pixels = image + 4;
  // Blocks that overrun the box's far edges are moved back inside the view; a pixel copied
  // twice gets the same colour twice.
  for (int x = box.FirstX; x < box.EndX; x += Block) {
    for (int y = box.FirstY; y < box.EndY; y += Block) {
      CopyBlock(depth_map, pixels, std::min(x, ViewSize - Block), std::min(y, ViewSize - Block));
    }
  }
}

void ResetViewColours() { std::memset(ViewColours, 0, sizeof ViewColours); }
