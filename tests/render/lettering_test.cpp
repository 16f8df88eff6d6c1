// The dot images, the strip magnifier and the 2x dot text, on the in-memory surface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/font8x8.h"
#include "platform/graphics.h"
#include "quiet_backend.h"
#include "render/lettering.h"

namespace {

uint8_t Pixel(int x, int y) { return SurfacePixels()[y * ScreenWidth + x]; }

uint8_t DotPixel(const uint8_t* dot, int x, int y) {
  const int width = dot[0] + 1;
  return dot[4 + width * y + x];
}

bool FontLit(char character, int column, int row) {
  return (FontGlyph(static_cast<uint8_t>(character))[row] >> (7 - column) & 1) != 0;
}

class Lettering : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterBackend(&QuietBackend);
    InitGraph();
    BuildDots();
  }
  // Everything outside the strip to one colour, so that untouched and overwritten pixels differ.
  static void PaintBelowStrip(uint8_t color) {
    SetFillStyle(SolidFill, color);
    Bar(0, 9, ScreenWidth - 1, ScreenHeight - 1);
  }
  static std::vector<uint8_t> Surface() {
    return {SurfacePixels(), SurfacePixels() + ScreenWidth * ScreenHeight};
  }
};

struct DotCase {
  int X, Y, Value;
};

TEST(BuildDots, BigDotHeaderRowSevenAndNamedPixels) {
  BuildDots();
  EXPECT_EQ(std::vector<uint8_t>(BigDot, BigDot + 4), (std::vector<uint8_t>{13, 0, 13, 0}));
  const int row_seven[14] = {31, 23, 16, 10, 6, 3, 1, 1, 1, 3, 6, 10, 16, 23};
  for (int x = 0; x < 14; ++x) EXPECT_EQ(DotPixel(BigDot, x, 7), row_seven[x]) << "x " << x;
  const DotCase cases[] = {{7, 7, 1},   {0, 7, 31},  {7, 0, 31}, {13, 7, 23}, {7, 13, 23},
                           {0, 0, 0},   {13, 0, 0},  {0, 13, 0}, {13, 13, 0}, {1, 1, 0}};
  for (const DotCase& c : cases) EXPECT_EQ(DotPixel(BigDot, c.X, c.Y), c.Value) << c.X << ", " << c.Y;
  for (int x = 0; x < 14; ++x) EXPECT_EQ(DotPixel(BigDot, x, 0), x == 7 ? 31 : 0) << "row 0, x " << x;
  // The disc is symmetric about its centre pixel, every value a gradient colour or 0.
  for (int y = 1; y < 14; ++y)
    for (int x = 1; x < 14; ++x) {
      EXPECT_EQ(DotPixel(BigDot, x, y), DotPixel(BigDot, 14 - x, y)) << x << ", " << y;
      EXPECT_EQ(DotPixel(BigDot, x, y), DotPixel(BigDot, y, x)) << x << ", " << y;
      EXPECT_LE(DotPixel(BigDot, x, y), 31);
    }
}

TEST(BuildDots, SmallDot) {
  BuildDots();
  EXPECT_EQ(std::vector<uint8_t>(SmallDot, SmallDot + 8), (std::vector<uint8_t>{1, 0, 1, 0, 0, 31, 31, 1}));
}

TEST_F(Lettering, MagnifyStripStampsOnlyPixelsOfExactly255WithinTheInclusiveBounds) {
  // Strip colours at (column, 0): only 255 counts as ink.
  const uint8_t strip[] = {255, 254, 0, 1, 255, 128, 255};
  for (int x = 0; x < 7; ++x) PutPixel(static_cast<int16_t>(x), 0, strip[x]);
  PutPixel(2, 3, 255);   // the last row scanned
  PutPixel(7, 0, 255);   // one column beyond the scan
  PutPixel(0, 4, 255);   // one row beyond the scan
  PaintBelowStrip(9);
  MagnifyStrip(6, 3, 14, 20, 100, BigDot, ScanOrder::RowByRow);
  auto stamped = [](int x, int y) {
    for (int dy = 0; dy < 14; ++dy)
      for (int dx = 0; dx < 14; ++dx)
        if (Pixel(20 + 14 * x + dx, 100 + 14 * y + dy) != DotPixel(BigDot, dx, dy)) return false;
    return true;
  };
  for (int x = 0; x < 8; ++x) EXPECT_EQ(stamped(x, 0), x < 7 && strip[x] == 255) << "column " << x;
  EXPECT_TRUE(stamped(2, 3));
  EXPECT_FALSE(stamped(0, 4));
  // Nothing else below the strip changed.
  int changed = 0;
  for (int y = 9; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) changed += Pixel(x, y) != 9;
  int expected = 0;
  for (int i = 0; i < 196; ++i) expected += BigDot[4 + i] != 9;
  EXPECT_EQ(changed, 4 * expected);
}

TEST_F(Lettering, BothScanOrdersGiveTheSamePicture) {
  SetColor(255);
  OutTextXY(2, 0, "ZOLT");
  OutTextXY(36, 0, "2");
  MagnifyStrip(54, 8, 14, 0, 14, BigDot, ScanOrder::RowByRow);
  const std::vector<uint8_t> row_by_row = Surface();
  ClearDevice();
  OutTextXY(2, 0, "ZOLT");
  OutTextXY(36, 0, "2");
  MagnifyStrip(54, 8, 14, 0, 14, BigDot, ScanOrder::ColumnByColumn);
  EXPECT_EQ(Surface(), row_by_row);
  // The title's character cells span x 28..615 and y 14..125.
  int drawn = 0;
  for (int y = 9; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      if (Pixel(x, y) != 0) {
        ++drawn;
        EXPECT_TRUE(x >= 28 && x <= 615 && y >= 14 && y <= 125) << x << ", " << y;
      }
  EXPECT_GT(drawn, 0);
}

TEST_F(Lettering, EmptyTextClearsTheStripAndDrawsNothing) {
  SetFillStyle(SolidFill, 255);
  Bar(0, 0, ScreenWidth - 1, 8);
  PaintBelowStrip(7);
  DrawDotText(0, 100, "");
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) ASSERT_EQ(Pixel(x, y), y <= 8 ? 0 : 7) << x << ", " << y;
}

// Each font pixel of character n, column c, row r becomes the whole SmallDot at
// (x + 16n + 2c, y + 2r): its colour-0 pixel replaces what lay beneath; unlit pixels keep it.
TEST_F(Lettering, DotTextPutsAWholeSmallDotWhereTheFontIsLit) {
  const std::string_view text = "ZOLT 2: 0gj";
  const int left = 37, top = 201;
  PaintBelowStrip(7);
  DrawDotText(left, top, text);
  for (std::size_t n = 0; n < text.size(); ++n)
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column)
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const int x = left + 16 * static_cast<int>(n) + 2 * column + dx;
            const int y = top + 2 * row + dy;
            const uint8_t want = FontLit(text[n], column, row) ? DotPixel(SmallDot, dx, dy) : 7;
            ASSERT_EQ(Pixel(x, y), want) << "'" << text[n] << "' column " << column << " row " << row;
          }
  // Nothing outside the text's cells changed, and the strip holds the text in ink 255.
  int changed = 0;
  for (int y = 9; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) changed += Pixel(x, y) != 7;
  int lit = 0;
  for (char character : text)
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column) lit += FontLit(character, column, row);
  EXPECT_EQ(changed, 4 * lit);
  for (int column = 0; column < 8; ++column) EXPECT_EQ(Pixel(column, 0) == 255, FontLit('Z', column, 0));
}

TEST_F(Lettering, DotTextLeavesInk255AndSolidFill0) {
  PaintBelowStrip(7);
  SetColor(3);
  DrawDotText(0, 100, "A");
  OutTextXY(0, 300, "A");
  EXPECT_EQ(Pixel(2, 300), 255);  // 'A' is lit at column 2 of its top row
  Bar(0, 400, 0, 400);
  EXPECT_EQ(Pixel(0, 400), 0);
}

}  // namespace
