// The in-memory surface: rectangles, text, single pixels, images and the DAC, all clipped.
#include <gtest/gtest.h>

#include <vector>

#include "fake_backend.h"
#include "platform/font8x8.h"
#include "platform/graphics.h"

namespace {

// Draws through the graphics calls on a surface of 640 x 480 one-byte pixels and reads the pixels
// back, so that a clipping mistake shows as a wrong count or a mismatch. SetUp installs the fake
// back end before each test; many tests then fill the surface with one colour, draw in another and
// count what changed. The last two tests look at the colour registers and at the notice that
// drawing gives the back end.
class Surface : public ::testing::Test {
 protected:
  void SetUp() override { UseFakeBackend(); }

  // Rows follow one another without gaps, so (639, 479) is byte 479 * 640 + 639 = 307199, the
  // last. Unlike GetPixel this has no check of the range: x and y must be on the surface.
  static uint8_t At(int x, int y) { return SurfacePixels()[y * 640 + x]; }
  static int CountColour(uint8_t colour) {
    int count = 0;
    for (int i = 0; i < 640 * 480; ++i) count += SurfacePixels()[i] == colour;
    return count;
  }
  // The surface filled with one colour, to see what an operation leaves untouched.
  static void Fill(uint8_t colour) {
    // The fill style stays at this colour afterwards, so a test that draws its own bars sets the
    // style again after Fill.
    SetFillStyle(SolidFill, colour);
    Bar(0, 0, 639, 479);
  }
};

// An image block of w x h whose pixel (x, y) is 1 + (x + 7 * y) % 250.
std::vector<uint8_t> TestImage(int w, int h) {
  // The header is width - 1 and height - 1, each as two bytes with the low one first: a width of
  // 250 gives 249, 0.
  std::vector<uint8_t> image{static_cast<uint8_t>(w - 1), static_cast<uint8_t>((w - 1) >> 8),
                             static_cast<uint8_t>(h - 1), static_cast<uint8_t>((h - 1) >> 8)};
  // The values run from 1 to 250, never the 0 of the cleared surface, so a pixel left out cannot
  // pass for a copied one. The 7 per row makes an image shifted by a row differ too.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.push_back(static_cast<uint8_t>(1 + (x + 7 * y) % 250));
  return image;
}

TEST_F(Surface, OpensAllColourZero) {
  EXPECT_EQ(CountColour(0), 640 * 480);
}

struct BarCase {
  int16_t X1, Y1, X2, Y2;
  int Left, Top, Right, Bottom;  // the pixels expected filled; Left > Right for none
};

TEST_F(Surface, BarFillsBothCornersInclusiveAndClips) {
  // The third case gives the corners in reverse order. The fifth keeps 10 x 10 of its pixels, and
  // the last two miss the surface altogether.
  const BarCase cases[] = {
      {10, 20, 30, 40, 10, 20, 30, 40},        {5, 5, 5, 5, 5, 5, 5, 5},
      {30, 40, 10, 20, 10, 20, 30, 40},        {-10, -20, 3, 4, 0, 0, 3, 4},
      {630, 470, 700, 900, 630, 470, 639, 479}, {-32768, -32768, 32767, 32767, 0, 0, 639, 479},
      {640, 0, 700, 10, 1, 0, 0, -1},          {-50, -50, -1, -1, 1, 0, 0, -1},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Bar(" << c.X1 << ", " << c.Y1 << ", " << c.X2 << ", " << c.Y2 << ")");
    Fill(0);
    SetFillStyle(SolidFill, 9);
    Bar(c.X1, c.Y1, c.X2, c.Y2);
    // Both corners belong to the bar, hence the + 1: (10, 20) to (30, 40) is 21 x 21 = 441 pixels.
    const int expected = c.Left > c.Right ? 0 : (c.Right - c.Left + 1) * (c.Bottom - c.Top + 1);
    EXPECT_EQ(CountColour(9), expected);
    if (expected > 0) {
      EXPECT_EQ(At(c.Left, c.Top), 9);
      EXPECT_EQ(At(c.Right, c.Bottom), 9);
    }
  }
}

TEST_F(Surface, TextLightsTheGlyphPixelsOnlyMostSignificantBitLeftmost) {
  Fill(7);
  SetColor(255);
  OutTextXY(100, 50, "Az");
  for (int n = 0; n < 2; ++n) {
    const uint8_t* glyph = FontGlyph(static_cast<uint8_t>("Az"[n]));
    // Column 0 is bit 7 of the row's byte. A clear bit must leave the 7 of the fill, as text
    // paints no background.
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col)
        EXPECT_EQ(At(100 + 8 * n + col, 50 + row), (glyph[row] >> (7 - col)) & 1 ? 255 : 7)
            << "character " << n << " row " << row << " column " << col;
  }
  // Nothing outside the two cells changed.
  int lit = 0;
  for (char c : {'A', 'z'})
    for (int row = 0; row < 8; ++row) lit += __builtin_popcount(FontGlyph(static_cast<uint8_t>(c))[row]);
  // A font of blank glyphs would satisfy all the other checks.
  EXPECT_GT(lit, 0);
  EXPECT_EQ(CountColour(255), lit);
  EXPECT_EQ(CountColour(7), 640 * 480 - lit);
}

TEST_F(Surface, TextIsClippedAtEveryEdge) {
  const uint8_t* glyph = FontGlyph('M');
  SetColor(4);
  // Glyph columns 4 to 7 and rows 3 to 7 land on x 0 to 3 and y 0 to 4.
  OutTextXY(-4, -3, "M");  // only its bottom-right part is on the surface
  for (int row = 3; row < 8; ++row)
    for (int col = 4; col < 8; ++col)
      EXPECT_EQ(At(col - 4, row - 3), (glyph[row] >> (7 - col)) & 1 ? 4 : 0);
  // Only the top left 4 x 4 pixels of the first M fit; the second already starts at x = 644.
  OutTextXY(636, 476, "MMMM");
  OutTextXY(-32768, 32767, "M");
  // 5000 characters are 40000 pixels wide, more than a 16-bit position can count, and the corner
  // must still come out right.
  OutTextXY(32767, -32768, std::string(5000, 'M'));
  int lit = 0;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) lit += (glyph[row] >> (7 - col)) & 1;
  int lit_corner = 0;
  for (int y = 476; y < 480; ++y)
    for (int x = 636; x < 640; ++x) lit_corner += At(x, y) == 4;
  EXPECT_EQ(lit_corner, lit);
}

TEST_F(Surface, PixelsOffTheSurfaceReadZeroAndAreNotWritten) {
  Fill(3);
  const int16_t outside[][2] = {{-1, 0}, {0, -1}, {640, 0}, {0, 480}, {-32768, -32768}, {32767, 32767}};
  for (const auto& p : outside) {
    PutPixel(p[0], p[1], 200);
    EXPECT_EQ(GetPixel(p[0], p[1]), 0);
  }
  EXPECT_EQ(CountColour(3), 640 * 480);
  PutPixel(639, 479, 200);
  EXPECT_EQ(GetPixel(639, 479), 200);
  EXPECT_EQ(GetPixel(0, 0), 3);
}

struct ImageCase {
  int16_t X, Y;
  int W, H;
};

TEST_F(Surface, PutImageCopiesAndClips) {
  const ImageCase cases[] = {
      {10, 20, 250, 250}, {-5, -7, 14, 14}, {630, 470, 20, 30}, {-300, 100, 250, 250},
      {639, 479, 2, 2},   {640, 0, 5, 5},   {0, -10, 5, 5},     {-32768, -32768, 3, 3},
  };
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "image " << c.W << " x " << c.H << " at (" << c.X << ", " << c.Y << ")");
    Fill(0);
    const std::vector<uint8_t> image = TestImage(c.W, c.H);
    PutImage(c.X, c.Y, image.data(), CopyPut);
    int mismatches = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        // Goes back from the surface pixel to the image pixel. With the image at (-5, -7), surface
        // pixel (0, 0) is image pixel (5, 7), whose value is 1 + (5 + 49) % 250 = 55.
        const int ix = x - c.X, iy = y - c.Y;
        const bool inside = ix >= 0 && ix < c.W && iy >= 0 && iy < c.H;
        const uint8_t expected = inside ? image[4 + static_cast<size_t>(iy) * c.W + ix] : 0;
        mismatches += At(x, y) != expected;
      }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST_F(Surface, ImageWithNoPixelsChangesNothing) {
  Fill(5);
  // Both arrays are a header and nothing more, so PutImage has to turn them down before it reads a
  // pixel.
  const uint8_t empty_width[] = {0xFF, 0xFF, 3, 0};  // width - 1 = -1
  const uint8_t negative_height[] = {3, 0, 0x00, 0x80};
  PutImage(0, 0, empty_width, CopyPut);
  PutImage(0, 0, negative_height, CopyPut);
  PutImage(0, 0, nullptr, CopyPut);
  EXPECT_EQ(CountColour(5), 640 * 480);
}

TEST_F(Surface, DacKeepsSixBitsPerComponent) {
  // Register 17 starts at byte 17 * 3 = 51. Only the low six bits stay: 64 becomes 0 and 255
  // becomes 63.
  SetDacRegister(17, 63, 64, 255);
  EXPECT_EQ(DacRegisters()[51], 63);
  EXPECT_EQ(DacRegisters()[52], 0);
  EXPECT_EQ(DacRegisters()[53], 63);
  uint8_t table[768];
  // The byte wraps at 256, a multiple of 64, so i % 64 is still the right expectation beyond it.
  for (int i = 0; i < 768; ++i) table[i] = static_cast<uint8_t>(i);
  LoadDacTable(table);
  for (int i = 0; i < 768; ++i) ASSERT_EQ(DacRegisters()[i], i % 64) << "entry " << i;
}

TEST_F(Surface, EveryDrawingCallTellsTheBackEnd) {
  const std::vector<uint8_t> image = TestImage(2, 2);
  uint8_t table[768] = {};
  ClearDevice();
  Bar(0, 0, 1, 1);
  OutTextXY(0, 0, "x");
  PutPixel(0, 0, 1);
  PutImage(0, 0, image.data(), CopyPut);
  SetDacRegister(0, 1, 2, 3);
  LoadDacTable(table);
  // One for each of the seven calls above, the two DAC calls included although they touch no
  // pixel.
  EXPECT_EQ(FakeBackend.SurfaceChanges, 7);
  EXPECT_TRUE(SurfaceDirty());
  NoteFramePresented();
  EXPECT_FALSE(SurfaceDirty());
}

}  // namespace
