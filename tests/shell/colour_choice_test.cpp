// The players' colours through the scripted program: F2 on the setup screen switches them and
// shows the choice, --colours chooses them from the start, and nothing else changes.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game_timeline.h"

namespace {

using Rgb = std::array<int, 3>;

// The picture's colour of a palette entry, as the PNG carries it (widened to 8 bits).
Rgb ColourOf(const Picture& picture, int index) {
  return {picture.Colours[index * 3], picture.Colours[index * 3 + 1], picture.Colours[index * 3 + 2]};
}

// Player 1's and player 2's brightest shades (entries 32 and 48) in each set of colours.
constexpr Rgb ClassicRed{255, 97, 97}, ClassicGreen{97, 255, 97};
constexpr Rgb DistinctOrange{255, 162, 57}, DistinctBlue{57, 162, 255};

// Where the choice is written: right of the arena preview, below the ball preview.
constexpr int TextLeft = 272, TextTop = 320, TextRight = 543, TextBottom = 337;

bool InText(int x, int y) { return x >= TextLeft && x <= TextRight && y >= TextTop && y <= TextBottom; }

int InkedPixelsOfText(const Picture& picture) {
  int inked = 0;
  for (int y = TextTop; y <= TextBottom; ++y)
    for (int x = TextLeft; x <= TextRight; ++x) inked += picture.At(x, y) != 0;
  return inked;
}

// Pixels outside the text that differ between the pictures. The lettering's scratch strip (rows
// 0..8) holds the last text written, in an ink (255) that shows as the background: only its
// visible pixels count.
int DifferencesOutsideText(const Picture& a, const Picture& b) {
  const auto visible = [](uint8_t index) { return index == 255 ? 0 : index; };
  int differ = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) differ += !InText(x, y) && visible(a.At(x, y)) != visible(b.At(x, y));
  return differ;
}

TEST(ColourChoice, F2SwitchesTheColoursAndShowsTheChoiceAndNothingElse) {
  // Before any key, after one F2, after a second, and in the match that follows.
  const ScriptRun run = RunScript("2000 F2\n2100 F2\n2200 F2\n2300 Enter\n6000 Esc\n6100 q\n",
                                  {1990, 2050, 2150, 2250, 5000});
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  ASSERT_EQ(run.Shots.size(), 5u);
  const Picture& before = run.Shots[0];
  EXPECT_EQ(InkedPixelsOfText(before), 0);
  EXPECT_EQ(ColourOf(before, 32), ClassicRed);
  EXPECT_EQ(ColourOf(before, 48), ClassicGreen);

  const Picture& distinct = run.Shots[1];
  const Picture& classic = run.Shots[2];
  EXPECT_EQ(ColourOf(distinct, 32), DistinctOrange);
  EXPECT_EQ(ColourOf(distinct, 48), DistinctBlue);
  EXPECT_EQ(ColourOf(classic, 32), ClassicRed);
  EXPECT_EQ(ColourOf(classic, 48), ClassicGreen);
  // "COLOURS: DISTINCT", then "COLOURS: CLASSIC" in its place: both written, not the same.
  EXPECT_GT(InkedPixelsOfText(distinct), 1000);
  EXPECT_GT(InkedPixelsOfText(classic), 1000);
  int changed = 0;
  for (int y = TextTop; y <= TextBottom; ++y)
    for (int x = TextLeft; x <= TextRight; ++x) changed += distinct.At(x, y) != classic.At(x, y);
  EXPECT_GT(changed, 100);
  // The lettering's own shades, and no other pixel of the screen changed (the ball preview
  // changes colour through the palette, not its pixels).
  for (int y = TextTop; y <= TextBottom; ++y)
    for (int x = TextLeft; x <= TextRight; ++x) EXPECT_LE(distinct.At(x, y), 31);
  EXPECT_EQ(DifferencesOutsideText(before, distinct), 0);
  EXPECT_EQ(DifferencesOutsideText(before, classic), 0);

  // Three presses end on distinct, which the match plays in; F2 reaches no size and no player.
  EXPECT_EQ(ColourOf(run.Shots[3], 32), DistinctOrange);
  const Picture& match = run.Shots[4];
  EXPECT_EQ(ColourOf(match, 32), DistinctOrange);
  EXPECT_EQ(ColourOf(match, 48), DistinctBlue);
  EXPECT_EQ(ViewPixel(match, 0, 125, 125), BrightCentre(0));
  EXPECT_EQ(ViewPixel(match, 1, 125, 125), BrightCentre(1));
}

TEST(ColourChoice, TheOptionChoosesTheColoursFromTheStartAndF2StillSwitches) {
  const ScriptRun run = RunScript("2000 F2\n5000 Esc\n", {1990, 2050}, {"--colours", "distinct"});
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  // The setup screen as always (no word of colours) until the key is used, in the distinct colours.
  EXPECT_EQ(InkedPixelsOfText(run.Shots[0]), 0);
  EXPECT_EQ(ColourOf(run.Shots[0], 32), DistinctOrange);
  EXPECT_EQ(ColourOf(run.Shots[0], 48), DistinctBlue);
  EXPECT_EQ(ColourOf(run.Shots[1], 32), ClassicRed);
  EXPECT_GT(InkedPixelsOfText(run.Shots[1]), 1000);
}

TEST(ColourChoice, TheClassicOptionIsTheGameAsItWas) {
  const std::string script = "2000 Enter\n6000 Esc\n6100 q\n";
  const ScriptRun plain = RunScript(script, {2000, 5000});
  const ScriptRun classic = RunScript(script, {2000, 5000}, {"--colours", "classic"});
  ASSERT_EQ(plain.Status, 0);
  ASSERT_EQ(classic.Status, 0);
  for (size_t i = 0; i < plain.Shots.size(); ++i) {
    EXPECT_EQ(plain.Shots[i].Pixels, classic.Shots[i].Pixels);
    EXPECT_EQ(plain.Shots[i].Colours, classic.Shots[i].Colours);
  }
  EXPECT_EQ(plain.Final.Pixels, classic.Final.Pixels);
}

TEST(ColourChoice, AColourNotOfferedIsRefused) {
  for (const char* value : {"pink", "distinctly", ""}) {
    SCOPED_TRACE(value);
    const ScriptRun run = RunScript("5000 Esc\n", {}, {std::string("--colours=") + value});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Stderr, *value == '\0' ? "zolt2-script: option --colours needs a value\n"
                                         : "zolt2-script: bad --colours \"" + std::string(value) +
                                               "\" (classic or distinct expected)\n");
  }
}

}  // namespace
