// The frame barrier: an image put over one not shown yet makes the back end show a frame first.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "fake_backend.h"
#include "platform/graphics.h"

namespace {

std::vector<uint8_t> Image(int w, int h, uint8_t colour) {
  std::vector<uint8_t> image{static_cast<uint8_t>(w - 1), static_cast<uint8_t>((w - 1) >> 8), static_cast<uint8_t>(h - 1),
                             static_cast<uint8_t>((h - 1) >> 8)};
  image.resize(4 + static_cast<size_t>(w) * h, colour);
  return image;
}

struct BarrierCase {
  const char* Name;
  int16_t FirstX, FirstY;    // a 250 x 250 image
  int16_t SecondX, SecondY;  // a 14 x 14 image
  int Barriers;
};

TEST(FrameBarrier, ComesOnlyWhenAnUnshownImageIsOverwritten) {
  const BarrierCase cases[] = {
      {"side by side", 0, 0, 250, 0, 0},
      {"same place", 0, 0, 0, 0, 1},
      {"one pixel overlap at the corner", 0, 0, 249, 249, 1},
      {"touching the right edge", 0, 0, 250, 236, 0},
      {"inside across a word boundary", 40, 0, 60, 100, 1},
      {"below", 0, 0, 100, 250, 0},
      {"first clipped, second on its visible part", -200, -200, 40, 40, 1},
      {"first clipped, second where it was cut off", 600, 0, 0, 0, 0},
  };
  const std::vector<uint8_t> view = Image(250, 250, 1);
  const std::vector<uint8_t> dot = Image(14, 14, 2);
  for (const BarrierCase& c : cases) {
    SCOPED_TRACE(c.Name);
    UseFakeBackend();
    PutImage(c.FirstX, c.FirstY, view.data(), CopyPut);
    EXPECT_EQ(FakeBackend.FrameBarriers, 0);
    PutImage(c.SecondX, c.SecondY, dot.data(), CopyPut);
    EXPECT_EQ(FakeBackend.FrameBarriers, c.Barriers);
  }
}

TEST(FrameBarrier, EveryRedrawOfTheViewsIsAFrameOfItsOwn) {
  UseFakeBackend();
  const std::vector<uint8_t> view = Image(250, 250, 1);
  for (int redraw = 0; redraw < 3; ++redraw) {
    PutImage(40, 100, view.data(), CopyPut);
    PutImage(350, 100, view.data(), CopyPut);
  }
  // The second and third redraws each find the views of the one before unshown.
  EXPECT_EQ(FakeBackend.FrameBarriers, 2);
}

TEST(FrameBarrier, NotNeededOnceTheFrameWasShownOrForOtherDrawing) {
  UseFakeBackend();
  const std::vector<uint8_t> view = Image(250, 250, 1);
  PutImage(0, 0, view.data(), CopyPut);
  SetFillStyle(SolidFill, 0);
  Bar(260, 0, 300, 300);
  PutPixel(10, 10, 3);
  EXPECT_EQ(FakeBackend.FrameBarriers, 0);
  NoteFramePresented();
  PutImage(0, 0, view.data(), CopyPut);
  EXPECT_EQ(FakeBackend.FrameBarriers, 0);
}

// Erasing an image before it was shown would lose it as surely as covering it with another:
// the last redraw of a crash sequence, say, is followed at once by the next round's clear.
TEST(FrameBarrier, ComesBeforeAnUnshownImageIsErased) {
  UseFakeBackend();
  const std::vector<uint8_t> view = Image(250, 250, 1);
  PutImage(20, 20, view.data(), CopyPut);
  SetFillStyle(SolidFill, 0);
  Bar(100, 100, 110, 110);
  EXPECT_EQ(FakeBackend.FrameBarriers, 1);
  PutImage(20, 20, view.data(), CopyPut);
  ClearDevice();
  EXPECT_EQ(FakeBackend.FrameBarriers, 2);
  ClearDevice();
  EXPECT_EQ(FakeBackend.FrameBarriers, 2);
}

// Random images and bars against a plain model, pixel by pixel: which pixels were put since the
// last frame, where a barrier must come, and what the surface holds. Sizes and places cross the
// 64-column words and the surface's edges.
TEST(FrameBarrier, ComesExactlyWhereAModelOfEveryPixelSaysAndImagesLandWhole) {
  UseFakeBackend();
  std::mt19937 random(11);
  std::vector<uint8_t> surface(640 * 480, 0);
  std::vector<bool> put(640 * 480, false);
  int barriers = 0;
  auto overlaps_put = [&](int x1, int y1, int x2, int y2) {
    for (int y = std::max(y1, 0); y <= std::min(y2, 479); ++y)
      for (int x = std::max(x1, 0); x <= std::min(x2, 639); ++x)
        if (put[static_cast<size_t>(y) * 640 + x]) return true;
    return false;
  };
  auto show_if_covered = [&](int x1, int y1, int x2, int y2) {
    if (!overlaps_put(x1, y1, x2, y2)) return;
    ++barriers;
    std::fill(put.begin(), put.end(), false);
  };
  for (int step = 0; step < 3000; ++step) {
    const int w = 1 + static_cast<int>(random() % (step % 10 == 0 ? 260 : 40));
    const int h = 1 + static_cast<int>(random() % 30);
    const int x = static_cast<int>(random() % 700) - 40;
    const int y = static_cast<int>(random() % 520) - 20;
    const uint8_t colour = static_cast<uint8_t>(random());
    if (random() % 8 == 0) {
      SetFillStyle(SolidFill, colour);
      Bar(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + w - 1), static_cast<int16_t>(y + h - 1));
      show_if_covered(x, y, x + w - 1, y + h - 1);
      for (int yy = std::max(y, 0); yy <= std::min(y + h - 1, 479); ++yy)
        for (int xx = std::max(x, 0); xx <= std::min(x + w - 1, 639); ++xx) surface[static_cast<size_t>(yy) * 640 + xx] = colour;
    } else {
      std::vector<uint8_t> image = Image(w, h, 0);
      for (size_t i = 4; i < image.size(); ++i) image[i] = static_cast<uint8_t>(colour + i);
      PutImage(static_cast<int16_t>(x), static_cast<int16_t>(y), image.data(), CopyPut);
      if (x < 640 && y < 480 && x + w > 0 && y + h > 0) show_if_covered(x, y, x + w - 1, y + h - 1);
      for (int yy = std::max(y, 0); yy <= std::min(y + h - 1, 479); ++yy)
        for (int xx = std::max(x, 0); xx <= std::min(x + w - 1, 639); ++xx) {
          surface[static_cast<size_t>(yy) * 640 + xx] = image[4 + static_cast<size_t>(yy - y) * w + (xx - x)];
          put[static_cast<size_t>(yy) * 640 + xx] = true;
        }
    }
    if (random() % 50 == 0) {
      NoteFramePresented();
      std::fill(put.begin(), put.end(), false);
    }
    ASSERT_EQ(FakeBackend.FrameBarriers, barriers) << "step " << step;
  }
  EXPECT_GT(barriers, 100);
  EXPECT_TRUE(std::equal(surface.begin(), surface.end(), SurfacePixels()));
}

}  // namespace
