// The surface as 32-bit pixels: the conversion of surface indices, one block per surface pixel;
// the rectangle that changed; the colours in each screen's channel layout; whole-multiple scales.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/shared/picture_scaling.h"

namespace {

constexpr uint32_t Untouched = 0xDEADBEEFu;

class ConvertRectAtScale : public testing::TestWithParam<int> {};

// A rect away from the surface's corners, into rows with a spare margin: every output pixel is
// the colour of the surface pixel its block stands for, and nothing beyond the rect is written.
TEST_P(ConvertRectAtScale, WritesEachPixelAsABlockAndNothingElse) {
  const int scale = GetParam();
  std::vector<uint8_t> surface(640 * 480);
  for (size_t i = 0; i < surface.size(); ++i) surface[i] = static_cast<uint8_t>(i * 37 + i / 640);
  uint32_t colours[256];
  for (uint32_t c = 0; c < 256; ++c) colours[c] = 0xFF000000u | (c * 0x9E3779u & 0xFFFFFFu);
  const SurfaceRect rect{8, 3, 30, 9};
  const int width = (rect.X2 - rect.X1 + 1) * scale;
  const int height = (rect.Y2 - rect.Y1 + 1) * scale;
  const int pitch_pixels = width + 5;
  std::vector<uint32_t> out(static_cast<size_t>(pitch_pixels) * (height + 1), Untouched);

  ConvertRect(surface.data(), colours, rect, scale, reinterpret_cast<uint8_t*>(out.data()), pitch_pixels * 4);

  for (int y = 0; y <= height; ++y)
    for (int x = 0; x < pitch_pixels; ++x) {
      const uint32_t seen = out[static_cast<size_t>(y) * pitch_pixels + x];
      if (x >= width || y >= height) {
        ASSERT_EQ(seen, Untouched) << "written outside at " << x << "," << y;
        continue;
      }
      const int source = (rect.Y1 + y / scale) * 640 + rect.X1 + x / scale;
      ASSERT_EQ(seen, colours[surface[static_cast<size_t>(source)]]) << "at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ConvertRectAtScale, testing::Values(1, 2, 3, 4));

// Single changed pixels: their rows exactly, their columns widened to whole groups of eight.
TEST(ChangedRect, BoundsTheChangedPixelsInGroupsOfEightColumns) {
  struct Case {
    std::vector<std::pair<int, int>> Changed;  // x, y
    SurfaceRect Expected;
  };
  const Case cases[] = {
      {{}, {0, 0, -1, -1}},
      {{{0, 0}}, {0, 0, 7, 0}},
      {{{639, 479}}, {632, 479, 639, 479}},
      {{{9, 5}, {30, 7}}, {8, 5, 31, 7}},
      {{{100, 200}, {3, 100}, {600, 150}}, {0, 100, 607, 200}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> shown(640 * 480, 7);
    std::vector<uint8_t> now = shown;
    for (auto [x, y] : c.Changed) now[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)] = 8;
    const SurfaceRect rect = ChangedRect(now.data(), shown.data());
    EXPECT_EQ(rect.X1, c.Expected.X1);
    EXPECT_EQ(rect.Y1, c.Expected.Y1);
    EXPECT_EQ(rect.X2, c.Expected.X2);
    EXPECT_EQ(rect.Y2, c.Expected.Y2) << "with " << c.Changed.size() << " changed pixels";
  }
}

TEST(WholeScaleFor, TakesTheLargestMultipleThatFitsAndAtLeastOne) {
  struct Case {
    int Width, Height, Scale;
  };
  for (const Case& c : {Case{640, 480, 1}, Case{1279, 960, 1}, Case{1280, 960, 2}, Case{1280, 1024, 2},
                        Case{1920, 1080, 2}, Case{2560, 1440, 3}, Case{3840, 1000, 2}, Case{320, 200, 1}})
    EXPECT_EQ(WholeScaleFor(c.Width, c.Height), c.Scale) << c.Width << " x " << c.Height;
}

TEST(ScaledArea, MultipliesCornerAndSize) {
  const PixelArea area = ScaledArea({8, 3, 30, 9}, 3);
  EXPECT_EQ(area.X, 24);
  EXPECT_EQ(area.Y, 9);
  EXPECT_EQ(area.W, 69);
  EXPECT_EQ(area.H, 21);
}

// The same DAC in the layouts of a canvas (bytes R, G, B, A), of ARGB with an alpha channel and
// of XRGB without one: each channel of each colour lands where its layout puts it.
TEST(BuildColourTable, PutsEachWidenedChannelWhereTheLayoutSays) {
  struct Case {
    ChannelLayout Layout;
    int Red, Green, Blue;  // byte numbers in the pixel, least significant first
    uint32_t Opaque;
  };
  const Case cases[] = {
      {RgbaBytes, 0, 1, 2, 0xFF000000u},
      {{16, 8, 0, 0xFF000000u}, 2, 1, 0, 0xFF000000u},
      {{16, 8, 0, 0}, 2, 1, 0, 0},
      {{24, 16, 8, 0xFFu}, 3, 2, 1, 0xFFu},
  };
  uint8_t dac[256 * 3];
  for (int i = 0; i < 256 * 3; ++i) dac[i] = static_cast<uint8_t>((i * 11 + i / 3) % 64);
  for (const Case& c : cases) {
    uint32_t colours[256];
    BuildColourTable(dac, c.Layout, colours);
    for (int i = 0; i < 256; ++i) {
      const uint32_t expected = uint32_t{WidenDacValue(dac[i * 3])} << (8 * c.Red) |
                                uint32_t{WidenDacValue(dac[i * 3 + 1])} << (8 * c.Green) |
                                uint32_t{WidenDacValue(dac[i * 3 + 2])} << (8 * c.Blue) | c.Opaque;
      ASSERT_EQ(colours[i], expected) << "colour " << i << " with red at byte " << c.Red;
    }
  }
  // The canvas takes its bytes in memory order.
  uint32_t colours[256];
  BuildColourTable(dac, RgbaBytes, colours);
  uint8_t bytes[4];
  std::memcpy(bytes, &colours[1], sizeof bytes);
  EXPECT_EQ(bytes[0], WidenDacValue(dac[3]));
  EXPECT_EQ(bytes[2], WidenDacValue(dac[5]));
  EXPECT_EQ(bytes[3], 255);
}

// The first picture and a new DAC convert the whole surface; otherwise what changed since the
// pixels noted as shown.
TEST(PictureChange, WholeForANewDacElseWhatChangedSinceShown) {
  static ShownPicture shown{};
  std::vector<uint8_t> pixels(640 * 480, 3);
  std::vector<uint8_t> dac(768, 10);
  const SurfaceRect whole{0, 0, 639, 479};
  auto same = [](SurfaceRect a, SurfaceRect b) { return a.X1 == b.X1 && a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2; };
  EXPECT_TRUE(same(PictureChange(shown, pixels.data(), dac.data(), RgbaBytes), whole));
  EXPECT_EQ(shown.Colours[3], 0xFF000000u | 0x282828u);
  NoteRectShown(shown, pixels.data(), whole);
  shown.Valid = true;
  EXPECT_TRUE(same(PictureChange(shown, pixels.data(), dac.data(), RgbaBytes), {0, 0, -1, -1}));
  pixels[100 * 640 + 20] = 4;
  EXPECT_TRUE(same(PictureChange(shown, pixels.data(), dac.data(), RgbaBytes), {16, 100, 23, 100}));
  NoteRectShown(shown, pixels.data(), {16, 100, 23, 100});
  EXPECT_TRUE(same(PictureChange(shown, pixels.data(), dac.data(), RgbaBytes), {0, 0, -1, -1}));
  dac[5] = 63;
  EXPECT_TRUE(same(PictureChange(shown, pixels.data(), dac.data(), RgbaBytes), whole));
  EXPECT_EQ(shown.Colours[1], 0xFFFF2828u);
}

}  // namespace
