// The window's overlay drawn by SDL's software renderer into a picture in memory, as the window
// draws it: at the surface's coordinates times the window's scale, over what is there, and
// nothing at all when nothing is on show.
#include "platform/sdl/overlay.h"

#include <gtest/gtest.h>
#include <SDL.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/font8x8.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr uint32_t Backdrop = 0xff204060;
constexpr OverlayColour White{255, 255, 255, 255};

// A 640 x 480 logical picture at scale times its size, filled with the backdrop colour.
class OverlayPicture : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    OverlayReset();
    Scale = GetParam();
    Target = SDL_CreateRGBSurfaceWithFormat(0, 640 * Scale, 480 * Scale, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(Target, nullptr) << SDL_GetError();
    Renderer = SDL_CreateSoftwareRenderer(Target);
    ASSERT_NE(Renderer, nullptr) << SDL_GetError();
    SDL_RenderSetLogicalSize(Renderer, 640, 480);
    SDL_RenderSetIntegerScale(Renderer, SDL_TRUE);
    SDL_FillRect(Target, nullptr, Backdrop);
  }
  void TearDown() override {
    if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
    if (Target != nullptr) SDL_FreeSurface(Target);
    OverlayReset();
  }
  uint32_t Pixel(int x, int y) const {
    return static_cast<const uint32_t*>(Target->pixels)[y * (Target->pitch / 4) + x];
  }
  // Pixels of the whole picture that are not the backdrop.
  int Changed() const {
    int changed = 0;
    for (int y = 0; y < Target->h; ++y)
      for (int x = 0; x < Target->w; ++x) changed += Pixel(x, y) != Backdrop;
    return changed;
  }
  void Draw() {
    OverlayDraw(Renderer, Clock::now());
    SDL_RenderPresent(Renderer);
  }

  int Scale = 1;
  SDL_Surface* Target = nullptr;
  SDL_Renderer* Renderer = nullptr;
};

TEST_P(OverlayPicture, NothingShownDrawsNothingAndNeedsNoFrame) {
  OverlayAddText(OverlayLayer::Pause, 100, 100, 2, White, "PAUSED");
  // Filled but not shown.
  EXPECT_FALSE(OverlayVisible(Clock::now()));
  EXPECT_FALSE(OverlayChanged(Clock::now()));
  Draw();
  EXPECT_EQ(Changed(), 0);
}

TEST_P(OverlayPicture, TextLandsOnTheFontsPixelsTimesTheScale) {
  constexpr int X = 101, Y = 57, Magnify = 3;
  OverlayAddText(OverlayLayer::Note, X, Y, Magnify, White, "Z7");
  OverlayShow(OverlayLayer::Note);
  EXPECT_TRUE(OverlayChanged(Clock::now()));
  Draw();
  EXPECT_FALSE(OverlayChanged(Clock::now()));
  int lit = 0;
  const char text[] = "Z7";
  for (int c = 0; c < 2; ++c) {
    const uint8_t* glyph = FontGlyph(static_cast<uint8_t>(text[c]));
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column) {
        const bool on = (glyph[row] & (0x80 >> column)) != 0;
        lit += on;
        // Every screen pixel of the magnified font pixel, at the window's scale.
        for (int dy = 0; dy < Magnify * Scale; ++dy)
          for (int dx = 0; dx < Magnify * Scale; ++dx) {
            const int x = (X + (c * 8 + column) * Magnify) * Scale + dx;
            const int y = (Y + row * Magnify) * Scale + dy;
            ASSERT_EQ(Pixel(x, y), on ? 0xffffffffu : Backdrop) << "character " << c << " row " << row
                                                                 << " column " << column;
          }
      }
  }
  // Nothing outside the glyphs.
  EXPECT_EQ(Changed(), lit * Magnify * Magnify * Scale * Scale);
}

TEST_P(OverlayPicture, AHalfClearBoxBlendsWithThePictureAndAFrameIsItsEdge) {
  OverlayAddBox(OverlayLayer::Help, 10, 20, 30, 40, {0, 0, 0, 128});
  OverlayAddFrame(OverlayLayer::Help, 200, 200, 5, 4, White);
  OverlayShow(OverlayLayer::Help);
  Draw();
  uint8_t r = 0, g = 0, b = 0;
  SDL_GetRGB(Pixel(10 * Scale, 20 * Scale), Target->format, &r, &g, &b);
  // Half of 0x20, 0x40, 0x60 (SDL rounds its blend either way by one).
  EXPECT_NEAR(r, 0x10, 1);
  EXPECT_NEAR(g, 0x20, 1);
  EXPECT_NEAR(b, 0x30, 1);
  EXPECT_EQ(Pixel(40 * Scale - 1, 60 * Scale - 1), Pixel(10 * Scale, 20 * Scale));
  EXPECT_EQ(Pixel(40 * Scale, 60 * Scale), Backdrop);
  EXPECT_EQ(Pixel(200 * Scale, 200 * Scale), 0xffffffffu);
  EXPECT_EQ(Pixel(204 * Scale + Scale - 1, 203 * Scale + Scale - 1), 0xffffffffu);
  EXPECT_EQ(Pixel(202 * Scale, 201 * Scale), Backdrop) << "a frame is not filled";
  EXPECT_EQ(Changed(), (30 * 40 + 2 * 5 + 2 * 2) * Scale * Scale);
}

TEST_P(OverlayPicture, ALineAsWideAsThePictureIsDrawnWhole) {
  // 80 characters, the last an "X" in the picture's last column of characters.
  const std::string line = std::string(79, '-') + "X";
  EXPECT_EQ(OverlayTextWidth(line, 1), 640);
  OverlayAddText(OverlayLayer::Help, 0, 0, 1, White, line);
  OverlayShow(OverlayLayer::Help);
  Draw();
  const uint8_t* glyph = FontGlyph('X');
  for (int column = 0; column < 8; ++column)
    EXPECT_EQ(Pixel((632 + column) * Scale, 0), (glyph[0] & (0x80 >> column)) != 0 ? 0xffffffffu : Backdrop)
        << "column " << column;
}

INSTANTIATE_TEST_SUITE_P(Scales, OverlayPicture, ::testing::Values(1, 2, 3));

TEST(Overlay, ABriefNoteGoesByItselfAndTheWindowIsToldWhen) {
  OverlayReset();
  const Clock::time_point before = Clock::now();
  OverlayNote("VOLUME 50", 120ms);
  const Clock::time_point due = OverlayNextChange();
  EXPECT_GE(due, before + 120ms);
  EXPECT_LE(due, Clock::now() + 120ms);
  EXPECT_TRUE(OverlayVisible(due - 1ms));
  EXPECT_FALSE(OverlayVisible(due));
  // Drawn while on show: no change until it is due to go, then one.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr);
  OverlayDraw(renderer, Clock::now());
  EXPECT_FALSE(OverlayChanged(due - 1ms));
  EXPECT_TRUE(OverlayChanged(due));
  std::this_thread::sleep_until(due);
  // Gone: no wake-up is asked for any more, and once drawn without it nothing changes.
  EXPECT_EQ(OverlayNextChange(), Clock::time_point::max());
  OverlayDraw(renderer, Clock::now());
  EXPECT_FALSE(OverlayChanged(Clock::now()));
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
  OverlayReset();
}

TEST(Overlay, AChangeToAHiddenLayerLeavesThePictureAsItIs) {
  OverlayReset();
  OverlayAddText(OverlayLayer::Help, 0, 0, 1, White, "A");
  OverlayShow(OverlayLayer::Pause);  // an empty layer on show still counts as shown
  EXPECT_TRUE(OverlayChanged(Clock::now()));
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr);
  OverlayDraw(renderer, Clock::now());
  OverlayAddText(OverlayLayer::Help, 0, 10, 1, White, "B");
  EXPECT_TRUE(OverlayChanged(Clock::now())) << "content changed while something is on show";
  OverlayHide(OverlayLayer::Pause);
  OverlayDraw(renderer, Clock::now());
  OverlayAddText(OverlayLayer::Help, 0, 20, 1, White, "C");
  EXPECT_FALSE(OverlayChanged(Clock::now()));
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
  OverlayReset();
}

}  // namespace
