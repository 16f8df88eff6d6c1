// The closing screens: the thank-you lines over the last picture and one key; the exit screen
// with the tick handler back, buffers released, surface closed and the twelve-line text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "game_fixture.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/font8x8.h"
#include "platform/graphics.h"
#include "platform/heap.h"
#include "platform/ticker.h"
#include "render/lettering.h"
#include "shell/closing_screens.h"
#include "shell/exit_text.h"
#include "shell/setup_screen.h"
#include "shell_fake_backend.h"
#include "state/game_state.h"

namespace {

void SomeTick() {}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
    lines.emplace_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "the text ends without a line break";
  return lines;
}

int LitFontPixels(std::string_view text) {
  int lit = 0;
  for (char character : text)
    for (int row = 0; row < 8; ++row) {
      const uint8_t bits = FontGlyph(static_cast<uint8_t>(character))[row];
      for (int column = 0; column < 8; ++column) lit += bits >> column & 1;
    }
  return lit;
}

TEST(ThankYouScreen, DrawsOverThePictureAndReadsOnlyTheFirstCodeOfAKey) {
  InstallShellBackend();
  InitGraph();
  BuildDots();
  SetFillStyle(SolidFill, 7);
  Bar(0, 9, ScreenWidth - 1, ScreenHeight - 1);
  ASSERT_TRUE(EnqueueExtendedKey(ScanCode::Up));
  ThankYouScreen();

  // Only the 2 x 2 areas of lit font pixels changed, all inside the two lines' cells.
  const uint8_t* pixels = SurfacePixels();
  int changed = 0;
  for (int y = 9; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      if (pixels[y * ScreenWidth + x] != 7) {
        ++changed;
        const bool first = x >= 100 && x < 100 + 16 * 28 && y >= 300 && y < 316;
        const bool second = x >= 150 && x < 150 + 16 * 21 && y >= 460 && y < 476;
        EXPECT_TRUE(first || second) << x << ", " << y;
      }
  EXPECT_EQ(changed, 4 * (LitFontPixels("THANK YOU FOR PLAYING ZOLT 2") + LitFontPixels("PRESS ANY KEY TO EXIT")));
  // The scan code of the extended key is still waiting.
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), ScanCode::Up);
}

TEST(ExitScreen, GivesEverythingBackAndWritesTheTwelveLines) {
  InstallShellBackend();
  InitGraph();
  AllocateBuffers();
  SavedTickHandler = GetTickHandler();
  SetTickHandler(SomeTick);
  ExitScreen();

  EXPECT_EQ(GetTickHandler(), SavedTickHandler);
  for (uint8_t* buffer : {ArenaDepth, ArenaImage, Balls, BallDepth, BallShade, ViewDepth[0],
                          ViewDepth[1], ViewImage[0], ViewImage[1]})
    EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(ShellSurfaceCloses, 1);

  // The text starts on a cleared screen, one line after another.
  ASSERT_EQ(ShellText.rfind("<clear>", 0), 0u) << ShellText;
  const std::vector<std::string> lines = Lines(std::string_view(ShellText).substr(7));
  ASSERT_EQ(lines.size(), 12u) << ShellText;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t line = i + 1;
    const bool empty = line == 2 || line == 4 || line == 8 || line == 10 || line == 12;
    EXPECT_EQ(lines[i].empty(), empty) << "line " << line;
    EXPECT_LE(lines[i].size(), 80u) << "line " << line;
    if (!empty) {
      EXPECT_NE(lines[i].front(), ' ') << "line " << line << " is indented";
      EXPECT_NE(lines[i].back(), ' ') << "line " << line << " is padded";
    }
  }
  EXPECT_NE(lines[4].find('\''), std::string::npos);
  EXPECT_NE(lines[0].find("2.0"), std::string::npos);
  EXPECT_EQ(lines[8].find(' '), std::string::npos) << "the address stands alone";
  EXPECT_NE(lines[8].find('@'), std::string::npos);
}

// The version line is one line of 2x lettering from x = 0: 16 pixels a character.
TEST(ExitText, VersionLineFitsTheScreen) {
  EXPECT_LE(VersionLine.size() * 16, static_cast<std::size_t>(ScreenWidth));
  EXPECT_NE(VersionLine.find("2.0"), std::string_view::npos);
}

}  // namespace
