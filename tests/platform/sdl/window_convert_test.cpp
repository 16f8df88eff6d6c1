// The window's conversion of surface indices into texture pixels, one block per surface pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/window.h"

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

}  // namespace
