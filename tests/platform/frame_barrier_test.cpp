// The frame barrier: an image put over one not shown yet makes the back end show a frame first.
#include <gtest/gtest.h>

#include <vector>

#include "fake_backend.h"
#include "platform/graphics.h"

namespace {

std::vector<uint8_t> Image(int w, int h, uint8_t colour) {
  std::vector<uint8_t> image{static_cast<uint8_t>(w - 1), 0, static_cast<uint8_t>(h - 1), 0};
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

}  // namespace
