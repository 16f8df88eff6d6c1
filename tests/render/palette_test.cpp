// The colour table, the background fade and the upload to the display.
#include "render/palette.h"

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "platform/backend.h"

namespace {

// The fill comes first because the two later steps overwrite only their own entries, and whatever
// they leave keeps the fill value 64.
void BuildWholePalette() {
  FillPalette();
  SetBasePaletteEntries();
  SetBankPaletteEntries();
}

struct Entry {
  int Index;
  uint8_t Red, Green, Blue;
};

TEST(Palette, EntriesOfTheColourVocabulary) {
  BuildWholePalette();
  // These are the classic colours, so the test relies on that choice being in force. Banks start
  // at 32 and are 16 entries long: eight bright shades, then eight dim ones. Red in the first bank
  // runs from 63 at entry 32 to 63 - 2 * 7 = 49 at entry 39, and from 32 at entry 40 to 32 - 7 =
  // 25 at entry 47.
  const Entry entries[] = {
      {0, 36, 36, 36},    {255, 36, 36, 36},  {1, 22, 22, 42},    {2, 21, 21, 42},    {3, 21, 21, 42},
      {30, 7, 7, 42},     {31, 7, 7, 42},     {32, 63, 24, 24},   {39, 49, 10, 10},   {40, 32, 20, 40},
      {47, 25, 13, 33},   {48, 24, 63, 24},   {55, 10, 49, 10},   {56, 20, 32, 40},   {63, 13, 25, 33},
      {64, 63, 63, 24},   {72, 32, 32, 40},   {80, 63, 46, 24},   {87, 49, 32, 10},   {88, 32, 28, 40},
      {96, 16, 16, 16},   {103, 2, 2, 2},     {104, 12, 12, 35},  {111, 5, 5, 28},    {112, 64, 64, 64},
      {200, 64, 64, 64},  {254, 64, 64, 64},
  };
  for (const Entry& e : entries) {
    EXPECT_EQ(Palette[e.Index][0], e.Red) << e.Index;
    EXPECT_EQ(Palette[e.Index][1], e.Green) << e.Index;
    EXPECT_EQ(Palette[e.Index][2], e.Blue) << e.Index;
  }
}

// The shade the page's furniture is told of is the one the palette loads for the player's ball.
TEST(Palette, PlayerBrightShadeIsTheBankEntryLoaded) {
  for (const PlayerColours colours : {PlayerColours::Classic, PlayerColours::Distinct}) {
    SetPlayerColours(colours);
    BuildWholePalette();
    for (int player = 0; player < 2; ++player) {
      const PlayerShade shade = PlayerBrightShade(colours, player);
      const uint8_t* entry = Palette[32 + 16 * player];
      EXPECT_EQ(shade.Red, entry[0]) << player;
      EXPECT_EQ(shade.Green, entry[1]) << player;
      EXPECT_EQ(shade.Blue, entry[2]) << player;
    }
  }
  // The colour choice outlives the test, and others here expect classic values without setting
  // them.
  SetPlayerColours(PlayerColours::Classic);
}

TEST(Palette, EachStepTouchesOnlyItsOwnEntries) {
  FillPalette();
  SetBasePaletteEntries();
  // 64 lies just above the six-bit range 0 to 63, so it marks an entry no step has written. Entry
  // 255 is left out because the base step sets it.
  for (int i = 32; i < 255; ++i)
    for (int c = 0; c < 3; ++c) ASSERT_EQ(Palette[i][c], 64) << i;
  SetBankPaletteEntries();
  // Five banks of 16 fill 32 to 111, so 112 is the first entry that must still hold the fill.
  for (int i = 112; i < 255; ++i)
    for (int c = 0; c < 3; ++c) ASSERT_EQ(Palette[i][c], 64) << i;
  // Every bright shade darkens by 2 per step, every dim shade by 1.
  for (int b = 0; b < 5; ++b)
    for (int k = 1; k < 8; ++k)
      for (int c = 0; c < 3; ++c) {
        // With b = 0 and k = 1 this is 33, compared with 32; the dim check below then compares 40
        // with 41.
        const int bright = 32 + 16 * b + k;
        EXPECT_EQ(Palette[bright - 1][c] - Palette[bright][c], 2) << bright;
        EXPECT_EQ(Palette[bright + 7][c] - Palette[bright + 8][c], 1) << bright + 8;
      }
}

TEST(Palette, FadeRaisesRegisterZeroFromBlackToTheBackground) {
  OpenFakeSurface();
  // Drops delays logged earlier in the process, which would upset the count and the indices below.
  ClearDelayLog();
  FadeInBackground();
  const std::vector<DelayRecord>& log = DelayLog();
  // Levels 0 to 36 inclusive make 37 delays, the last at the background's own level.
  ASSERT_EQ(log.size(), 37u);
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].DelayMs, 40);
    EXPECT_EQ(log[i].Red, i);
    EXPECT_EQ(log[i].Green, i);
    EXPECT_EQ(log[i].Blue, i);
  }
}

TEST(Palette, UploadLoadsEveryRegisterFromTheTable) {
  OpenFakeSurface();
  BuildWholePalette();
  UploadPalette();
  const uint8_t* dac = DacRegisters();
  // The display keeps six bits, so the fill value 64 shows as 0.
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) ASSERT_EQ(dac[3 * i + c], Palette[i][c] & 63) << i;
  // Literal values, so the ends of the table are checked independently of what Palette holds.
  EXPECT_EQ(dac[0], 36);
  EXPECT_EQ(dac[3 * 255], 36);
}

}  // namespace
