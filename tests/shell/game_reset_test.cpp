// The game's fresh start: after a game's worth of drawing and playing, every module's variables
// are back at their start values, as in a new process.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "computer/computer_choice.h"
#include "computer/computer_player.h"
#include "computer/sample_grid.h"
#include "game_fixture.h"
#include "match/match_loop.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "render/lettering.h"
#include "render/palette.h"
#include "render/rasterizer.h"
#include "render/view_columns.h"
#include "shell/game_reset.h"
#include "shell/setup_screen.h"
#include "state/game_state.h"

namespace {

// Gives the game's global variables values other than their start values, by drawing, laying balls
// and preparing computer players as well as by direct assignment, then calls ResetGame and checks
// them one by one. Assertions before the reset confirm that the tables and samples really were
// filled. SomeTick only serves as a handler that is not null.
void SomeTick() {}

// Taking the table by reference keeps its array type, so sizeof covers all its elements; a pointer
// parameter would measure only the pointer. The test is bytewise, so a double of -0.0 would fail
// it.
template <typename Table>
bool AllZero(const Table& table) {
  const auto* first = reinterpret_cast<const uint8_t*>(&table);
  return std::all_of(first, first + sizeof table, [](uint8_t byte) { return byte == 0; });
}

TEST(GameReset, PutsEveryModuleBackToItsStartValues) {
  OpenQuietSurface();
  FillPalette();
  SetBasePaletteEntries();
  SetBankPaletteEntries();
  BuildDots();
  SavedTickHandler = SomeTick;
  AllocateBuffers();
  UseSizes(90, 5);
  LaySpiralTrails(60);
  RenderViews();
  Motion[0] = {StepAngle, 0.0};
  WarpRequest[1] = true;
  Score[0] = 3;
  StepTicks = 1;
  CrashState = 1;
  TickCount.store(7);
  ComputerPlays[1] = true;
  ComputerLevels[0] = ComputerLevel::Easy;
  ComputerSeed = 9;
  PrepareComputerPlayers();
  ASSERT_GT(SampleCount, 0);
  // Joined with ||, the condition fails if even one table is still blank, since the zero checks
  // after the reset would then prove nothing.
  ASSERT_FALSE(AllZero(Palette) || AllZero(BigDot) || AllZero(SmallDot) || AllZero(ViewColours));

  ResetGame();

  EXPECT_TRUE(AllZero(Palette));
  EXPECT_TRUE(AllZero(BigDot));
  EXPECT_TRUE(AllZero(SmallDot));
  EXPECT_TRUE(AllZero(ViewColours));
  EXPECT_EQ(TickCount.load(), 0);
  EXPECT_EQ(SavedTickHandler, nullptr);
  for (const uint8_t* buffer : {ArenaDepth, ArenaImage, Balls, BallDepth, BallShade, ViewDepth[0], ViewDepth[1],
                                ViewImage[0], ViewImage[1]})
    EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(BallCount, 0);
  EXPECT_EQ(ArenaRadius, 0);
  EXPECT_EQ(BallRadius, 0);
  EXPECT_EQ(StepAngle, 0.0);
  EXPECT_EQ(StepTicks, 0);
  EXPECT_EQ(CrashState, 0);
  EXPECT_TRUE(AllZero(FrameY) && AllZero(FrameZ) && AllZero(ViewAngles) && AllZero(Motion));
  EXPECT_TRUE(AllZero(WarpRequest) && AllZero(Score));
  EXPECT_TRUE(AllZero(ComputerPlays));
  // Hard is the start level, which is why player 1 was set to Easy above.
  EXPECT_EQ(ComputerLevels[0], ComputerLevel::Hard);
  EXPECT_EQ(ComputerLevels[1], ComputerLevel::Hard);
  EXPECT_EQ(ComputerSeed, 0u);
  EXPECT_EQ(SampleCount, 0);
  // The buffers were forgotten, not given back: the platform core's reset returns them.
  ResetPlatformCore();
}

}  // namespace
