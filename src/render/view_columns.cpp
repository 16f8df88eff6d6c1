// A view drawn column by column: the colour of each pixel the balls won, kept in the depth
// maps' order, and its copy into the row-by-row view image.
#include "render/view_columns.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "state/game_state.h"

uint8_t ViewColours[62500];
uint16_t ViewKeys[62500];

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

// Colours of won pixels, dimmed where not above the arena's near surface.
inline __m128i DimmedColour(__m128i bright, __m128i depth, int at) {
  const __m128i arena = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ArenaDepth + at));
  const __m128i dim = _mm_cmpeq_epi8(_mm_max_epu8(depth, arena), arena);
  return _mm_add_epi8(bright, _mm_and_si128(dim, _mm_set1_epi8(8)));
}

// Transposes the columns' colours and won depths and puts the won ones into the rows of the block.
inline void MergeBlock(__m128i colour[Block], __m128i won[Block], uint8_t* pixels, int x, int y) {
  TransposeBlock(colour);
  TransposeBlock(won);
  for (int k = 0; k < Block; ++k) {
    auto* row = reinterpret_cast<__m128i*>(pixels + ViewSize * (y + k) + x);
    const __m128i keep = _mm_cmpeq_epi8(won[k], _mm_setzero_si128());
    const __m128i old = _mm_loadu_si128(row);
    _mm_storeu_si128(row, _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, colour[k])));
  }
}

// The block of columns x..x+15 and rows y..y+15.
void CopyBlock(const uint8_t* depth_map, uint8_t* pixels, int x, int y) {
  __m128i colour[Block], won[Block];
  for (int k = 0; k < Block; ++k) {
    const int at = ViewSize * (x + k) + y;
    const __m128i bright = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ViewColours + at));
    won[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth_map + at));
    colour[k] = DimmedColour(bright, won[k], at);
  }
  MergeBlock(colour, won, pixels, x, y);
}

// The block of columns x..x+15 and rows y..y+15 from the keys: depths and colours split.
void CopyKeyBlock(uint8_t* depth_map, uint8_t* pixels, int x, int y) {
  __m128i colour[Block], won[Block];
  const __m128i colour_bits = _mm_set1_epi16(0x7F);
  for (int k = 0; k < Block; ++k) {
    const int at = ViewSize * (x + k) + y;
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ViewKeys + at));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ViewKeys + at + 8));
    won[k] = _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(depth_map + at), won[k]);
    const __m128i bright = _mm_packus_epi16(_mm_and_si128(low, colour_bits), _mm_and_si128(high, colour_bits));
    colour[k] = DimmedColour(bright, won[k], at);
  }
  MergeBlock(colour, won, pixels, x, y);
}

}  // namespace

void CopyWonKeys(uint8_t* depth_map, uint8_t* image, ViewBox box) {
  if (box.FirstX >= box.EndX || box.FirstY >= box.EndY) return;
  uint8_t* pixels = image + 4;
  // As in CopyWonPixels; a pixel copied twice gets the same depth and colour twice, since the
  // keys are cleared only after the last block.
  for (int x = box.FirstX; x < box.EndX; x += Block) {
    for (int y = box.FirstY; y < box.EndY; y += Block) {
      CopyKeyBlock(depth_map, pixels, std::min(x, ViewSize - Block), std::min(y, ViewSize - Block));
    }
  }
  for (int x = box.FirstX; x < box.EndX; ++x) {
    std::memset(ViewKeys + ViewSize * x + box.FirstY, 0, sizeof(uint16_t) * (box.EndY - box.FirstY));
  }
}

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

void ResetViewColours() {
  std::memset(ViewColours, 0, sizeof ViewColours);
  std::memset(ViewKeys, 0, sizeof ViewKeys);
}
