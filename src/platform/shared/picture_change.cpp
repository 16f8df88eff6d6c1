// The surface's changed part, its colours and its conversion into 32-bit pixels.
#include "platform/shared/picture_change.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/backend.h"

namespace {

constexpr int ColumnGroup = 8;

uint64_t Word(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Whether two rows of the surface are the same: their words compared all at once, which the
// compilers turn into vector code (the page's library memcmp goes a byte at a time).
bool RowsEqual(const uint8_t* a, const uint8_t* b) {
  uint64_t differ = 0;
  for (int x = 0; x < ScreenWidth; x += ColumnGroup) differ |= Word(a + x) ^ Word(b + x);
  return differ == 0;
}

}  // namespace

SurfaceRect ChangedRect(const uint8_t* now, const uint8_t* shown) {
  SurfaceRect rect{ScreenWidth, ScreenHeight, -1, -1};
  for (int y = 0; y < ScreenHeight; ++y) {
    const uint8_t* a = now + y * ScreenWidth;
    const uint8_t* b = shown + y * ScreenWidth;
    if (RowsEqual(a, b)) continue;
    rect.Y1 = std::min(rect.Y1, y);
    rect.Y2 = y;
    // Only the columns outside what is already known to change need looking at.
    int left = 0;
    while (left < rect.X1 && Word(a + left) == Word(b + left)) left += ColumnGroup;
    int right = ScreenWidth - ColumnGroup;
    while (right > rect.X2 && Word(a + right) == Word(b + right)) right -= ColumnGroup;
    rect.X1 = std::min(rect.X1, left);
    rect.X2 = std::max(rect.X2, right + ColumnGroup - 1);
  }
  if (rect.Y2 < 0) return {0, 0, -1, -1};
  return rect;
}

void ConvertRect(const uint8_t* indices, const uint32_t* colours, SurfaceRect rect, int scale, uint8_t* out,
                 int out_pitch) {
  const int width = rect.X2 - rect.X1 + 1;
  const auto row_bytes = static_cast<size_t>(width) * static_cast<size_t>(scale) * sizeof(uint32_t);
  for (int y = rect.Y1; y <= rect.Y2; ++y) {
    const uint8_t* source = indices + y * ScreenWidth + rect.X1;
    uint8_t* first = out + static_cast<ptrdiff_t>(y - rect.Y1) * scale * out_pitch;
    if (scale == 2) {
      // The common window size: both rows at once, each pixel pair in one 64-bit store.
      uint8_t* second = first + out_pitch;
      for (int x = 0; x < width; ++x) {
        const uint64_t pair = colours[source[x]] * 0x0000000100000001ull;
        std::memcpy(first + x * sizeof pair, &pair, sizeof pair);
        std::memcpy(second + x * sizeof pair, &pair, sizeof pair);
      }
      continue;
    }
    auto* row = reinterpret_cast<uint32_t*>(first);
    if (scale == 1) {
      for (int x = 0; x < width; ++x) row[x] = colours[source[x]];
      continue;
    }
    for (int x = 0; x < width; ++x) std::fill_n(row + x * scale, scale, colours[source[x]]);
    for (int d = 1; d < scale; ++d) std::memcpy(first + static_cast<ptrdiff_t>(d) * out_pitch, first, row_bytes);
  }
}

PixelArea ScaledArea(SurfaceRect rect, int scale) {
  return {rect.X1 * scale, rect.Y1 * scale, (rect.X2 - rect.X1 + 1) * scale, (rect.Y2 - rect.Y1 + 1) * scale};
}

void BuildColourTable(const uint8_t* dac, ChannelLayout layout, uint32_t* colours) {
  for (int i = 0; i < 256; ++i) {
    const uint32_t red = WidenDacValue(dac[i * 3]);
    const uint32_t green = WidenDacValue(dac[i * 3 + 1]);
    const uint32_t blue = WidenDacValue(dac[i * 3 + 2]);
    colours[i] = red << layout.RedShift | green << layout.GreenShift | blue << layout.BlueShift | layout.Opaque;
  }
}

SurfaceRect PictureChange(ShownPicture& shown, const uint8_t* pixels, const uint8_t* dac, ChannelLayout layout) {
  // A new DAC changes every colour on the screen; otherwise only changed pixels are converted.
  if (!shown.Valid || std::memcmp(dac, shown.Dac, sizeof shown.Dac) != 0) {
    BuildColourTable(dac, layout, shown.Colours);
    std::memcpy(shown.Dac, dac, sizeof shown.Dac);
    return {0, 0, ScreenWidth - 1, ScreenHeight - 1};
  }
  return ChangedRect(pixels, shown.Pixels);
}

void NoteRectShown(ShownPicture& shown, const uint8_t* pixels, SurfaceRect rect) {
  for (int y = rect.Y1; y <= rect.Y2; ++y)
    std::memcpy(&shown.Pixels[y * ScreenWidth + rect.X1], &pixels[y * ScreenWidth + rect.X1],
                static_cast<size_t>(rect.X2 - rect.X1 + 1));
}
