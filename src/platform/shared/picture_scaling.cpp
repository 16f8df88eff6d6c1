// The picture's place and scaling in a window, and its conversion through the taps of a scaling.
#include "platform/shared/picture_scaling.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view ModeNames[ScaleModeCount] = {"whole", "sharp", "nearest"};

// Each 8-bit channel of a and b mixed, b weighing weight 256ths, rounded: every channel of the
// result lies between those of a and b. Two channels at a time, 16 bits apart.
uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
  constexpr uint32_t Lanes = 0x00FF00FFu;
  constexpr uint32_t Half = 0x00800080u;
  const uint32_t keep = 256 - weight;
  const uint32_t low = ((((a & Lanes) * keep + (b & Lanes) * weight + Half) >> 8) & Lanes);
  const uint32_t high = ((((a >> 8) & Lanes) * keep + ((b >> 8) & Lanes) * weight + Half) & ~Lanes);
  return low | high;
}

// One row of the surface filtered along the columns' taps.
void FilterLine(const uint8_t* source_row, const uint32_t* colours, const AxisTap* columns, int count,
                uint32_t* line) {
  for (int x = 0; x < count; ++x) {
    const AxisTap tap = columns[x];
    const uint32_t first = colours[source_row[tap.First]];
    line[x] = tap.Weight == 0 ? first : Blend(first, colours[source_row[tap.Second]], tap.Weight);
  }
}

// Rows first and second mixed pixel by pixel into row as Blend mixes them, four pixels at a time
// where the processor can.
void BlendRows(const uint32_t* first, const uint32_t* second, uint32_t weight, int count, uint32_t* row) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(256 - weight));
  const __m128i take = _mm_set1_epi16(static_cast<int16_t>(weight));
  const __m128i half = _mm_set1_epi16(128);
  // Each channel widened to 16 bits: 255 * 256 + 128 still fits, as an unsigned lane.
  auto mix = [&](__m128i a, __m128i b) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take)), half), 8);
  };
  for (; x + 4 <= count; x += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + x));
    const __m128i low = mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    const __m128i high = mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(low, high));
  }
#endif
  for (; x < count; ++x) row[x] = Blend(first[x], second[x], weight);
}

AxisTap Tap(int first, int second, int weight) {
  return {static_cast<uint16_t>(first), static_cast<uint16_t>(second), static_cast<uint16_t>(weight)};
}

}  // namespace

int WholeScaleFor(int width, int height) { return std::max(1, std::min(width / ScreenWidth, height / ScreenHeight)); }

ScaleMode DefaultScaleMode(int width, int height) {
  const int unused = height - ScreenHeight * WholeScaleFor(width, height);
  return unused * 5 > height ? ScaleMode::Sharp : ScaleMode::Whole;
}

ScaleMode NextScaleMode(ScaleMode mode) {
  return static_cast<ScaleMode>((static_cast<int>(mode) + 1) % ScaleModeCount);
}

std::string_view ScaleModeName(ScaleMode mode) { return ModeNames[static_cast<int>(mode)]; }

bool ScaleModeFromName(std::string_view name, ScaleMode& mode) {
  for (int m = 0; m < ScaleModeCount; ++m)
    if (ModeNames[m] == name) {
      mode = static_cast<ScaleMode>(m);
      return true;
    }
  return false;
}

PictureLayout LayoutPicture(ScaleMode mode, int width, int height) {
  int picture_w = 0, picture_h = 0, prescale = 1;
  if (mode == ScaleMode::Whole) {
    prescale = WholeScaleFor(width, height);
    picture_w = ScreenWidth * prescale;
    picture_h = ScreenHeight * prescale;
  } else {
    // The largest 4:3 area, limited by the width or by the height.
    if (width * 3 <= height * 4) {
      picture_w = width;
      picture_h = width * 3 / 4;
    } else {
      picture_h = height;
      picture_w = height * 4 / 3;
    }
    picture_w = std::max(1, picture_w);
    picture_h = std::max(1, picture_h);
    // Enlarged beyond the picture's size and filtered down, not to the multiple below it and
    // filtered up: from 1x to 1.6x (a 768-row screen) linear filtering would blend every pixel.
    if (mode == ScaleMode::Sharp)
      prescale = std::max((picture_w + ScreenWidth - 1) / ScreenWidth, (picture_h + ScreenHeight - 1) / ScreenHeight);
  }
  return {mode, {(width - picture_w) / 2, (height - picture_h) / 2, picture_w, picture_h}, prescale};
}

void MakeAxisTaps(ScaleMode mode, int source, int prescale, int length, AxisTap* taps) {
  const int64_t twice_length = 2 * static_cast<int64_t>(length);
  if (mode != ScaleMode::Sharp) {
    for (int i = 0; i < length; ++i) {
      const auto nearest = static_cast<int>(std::min<int64_t>((2 * i + 1) * static_cast<int64_t>(source) / twice_length, source - 1));
      taps[i] = Tap(nearest, nearest, 0);
    }
    return;
  }
  // The centre of picture pixel i in enlarged pixels, less half a pixel, times 2 * length: the
  // enlarged pixel at or left of it and the fraction of the way to the next one.
  const int64_t enlarged = static_cast<int64_t>(source) * prescale;
  for (int i = 0; i < length; ++i) {
    const int64_t place = (2 * i + 1) * enlarged - length;
    int64_t left = 0, weight = 0;
    if (place > 0) {
      left = place / twice_length;
      weight = (place % twice_length * 256 + length) / twice_length;
    }
    if (left >= enlarged - 1) left = enlarged - 1, weight = 0;
    const auto first = static_cast<int>(left / prescale);
    const auto second = static_cast<int>((left + 1) / prescale);
    if (first == second || weight == 0) taps[i] = Tap(first, first, 0);
    else if (weight == 256) taps[i] = Tap(second, second, 0);
    else taps[i] = Tap(first, second, static_cast<int>(weight));
  }
}

TapSpan TappedSpan(const AxisTap* taps, int length, int first, int last) {
  // Both taps of a picture pixel grow along the axis, so the pixels concerned form one run.
  const AxisTap* end = taps + length;
  const AxisTap* from = std::partition_point(taps, end, [&](const AxisTap& tap) { return tap.Second < first; });
  const AxisTap* to = std::partition_point(from, end, [&](const AxisTap& tap) { return tap.First <= last; });
  return {static_cast<int>(from - taps), static_cast<int>(to - taps)};
}

void ConvertTapped(const uint8_t* indices, const uint32_t* colours, const AxisTap* columns, const AxisTap* rows,
                   PixelArea part, uint8_t* out, int out_pitch, uint32_t* scratch) {
  // Two filtered rows of the surface kept: the picture's rows go down the surface, each taking
  // one or two neighbouring surface rows, and most rows repeat the one before.
  uint32_t* lines[2] = {scratch, scratch + part.W};
  int held[2] = {-1, -1};
  const AxisTap* part_columns = columns + part.X;
  auto line_of = [&](int source_y, int keep_y) -> const uint32_t* {
    for (int slot = 0; slot < 2; ++slot)
      if (held[slot] == source_y) return lines[slot];
    const int slot = held[0] == keep_y ? 1 : 0;
    FilterLine(indices + source_y * ScreenWidth, colours, part_columns, part.W, lines[slot]);
    held[slot] = source_y;
    return lines[slot];
  };
  const auto row_bytes = static_cast<size_t>(part.W) * sizeof(uint32_t);
  for (int y = 0; y < part.H; ++y) {
    const AxisTap tap = rows[part.Y + y];
    uint8_t* target = out + static_cast<ptrdiff_t>(y) * out_pitch;
    const uint32_t* first = line_of(tap.First, tap.Second);
    if (tap.Weight == 0) {
      std::memcpy(target, first, row_bytes);
      continue;
    }
    const uint32_t* second = line_of(tap.Second, tap.First);
    BlendRows(first, second, tap.Weight, part.W, reinterpret_cast<uint32_t*>(target));
  }
}
