// The window's arithmetic: the conversion of surface indices into texture pixels, one block per
// surface pixel; the rectangle that changed; whole-multiple scales.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/sdl/window_layout.h"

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

}  // namespace
