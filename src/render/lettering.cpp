// Large lettering: text in the built-in font is written into the scratch strip and every lit
// pixel of it is stamped elsewhere as a shaded dot.
#include "render/lettering.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "geometry/extended.h"
#include "platform/graphics.h"

uint8_t BigDot[200];
uint8_t SmallDot[8];

namespace {

// The ink of the scratch strip; the palette shows it as the background.
constexpr uint8_t StripInk = 255;
constexpr int16_t StripLastRow = 8;
// Longer text is cut to its first 255 characters, which bounds the scan of the strip (only the
// first 80 fit on the screen, and the scan reads 0 beyond it).
constexpr std::size_t MaxTextLength = 255;

// Shades a 2r x 2r dot around its centre pixel (r, r): 1 at the centre up to 31 on the rim.
// Pixels outside the disc are not written, so they keep the 0 they start with.
void BuildDot(uint8_t* dot, int radius) {
  const int side = 2 * radius;
  dot[0] = static_cast<uint8_t>(side - 1);
  dot[1] = 0;
  dot[2] = static_cast<uint8_t>(side - 1);
  dot[3] = 0;
  const int radius_squared = radius * radius;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int n = (x - radius) * (x - radius) + (y - radius) * (y - radius);
      if (n > radius_squared) continue;
      // q is kept as a double; the shade is then worked out in extended precision from it.
      const double q = static_cast<double>(static_cast<Extended>(n) / radius_squared);
      const Extended shade = 30 * static_cast<Extended>(q) + 1;
      dot[4 + side * y + x] = TruncateToByte(shade);
    }
  }
}

void StampIfLit(int16_t x, int16_t y, int16_t pitch, int16_t origin_x, int16_t origin_y,
                const uint8_t* dot) {
  if (GetPixel(x, y) != StripInk) return;
  PutImage(static_cast<int16_t>(origin_x + pitch * x), static_cast<int16_t>(origin_y + pitch * y),
           dot, CopyPut);
}

}  // namespace

void BuildDots() {
  BuildDot(BigDot, 7);
  BuildDot(SmallDot, 1);
}

void MagnifyStrip(int16_t last_column, int16_t last_row, int16_t pitch, int16_t origin_x,
                  int16_t origin_y, const uint8_t* dot, ScanOrder order) {
  if (order == ScanOrder::RowByRow) {
    for (int16_t y = 0; y <= last_row; ++y)
      for (int16_t x = 0; x <= last_column; ++x) StampIfLit(x, y, pitch, origin_x, origin_y, dot);
  } else {
    for (int16_t x = 0; x <= last_column; ++x)
      for (int16_t y = 0; y <= last_row; ++y) StampIfLit(x, y, pitch, origin_x, origin_y, dot);
  }
}

void DrawDotText(int16_t x, int16_t y, std::string_view text) {
  text = text.substr(0, MaxTextLength);
  SetColor(0);
  SetFillStyle(SolidFill, 0);
  Bar(0, 0, ScreenWidth - 1, StripLastRow);
  SetColor(StripInk);
  OutTextXY(0, 0, text);
  // The scan takes in one column right of the text and the row under the font; both were just
  // cleared, so they never make a dot.
  MagnifyStrip(static_cast<int16_t>(8 * text.size()), StripLastRow, 2, x, y, SmallDot,
               ScanOrder::ColumnByColumn);
}

void ResetLettering() {
  std::memset(BigDot, 0, sizeof BigDot);
  std::memset(SmallDot, 0, sizeof SmallDot);
}
