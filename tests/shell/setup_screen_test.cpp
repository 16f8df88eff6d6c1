// The setup screen played through the scripted program: Escape at once, and the size keys with
// their previews and the pace and step of the match they choose.
#include <gtest/gtest.h>

#include <string>

#include "game_timeline.h"
#include "shell/exit_text.h"

namespace {

std::string ExpectedExitText() {
  std::string text;
  for (std::string_view line : ExitText) text += std::string(line) + "\n";
  return text;
}

// Radius of the arena preview, measured along the disc's middle row (y 265, x 0..249).
int ArenaPreviewRadius(const Picture& picture) {
  int width = 0;
  for (int x = 0; x < 250; ++x) width += picture.At(x, 265) != 0;
  const bool centred = picture.At(125, 265) == 1 && picture.At(125, 265 - (width - 1) / 2) == 31 &&
                       picture.At(125, 265 - (width + 1) / 2) == 0;
  return centred ? (width - 1) / 2 : -1;
}

// Radius of the ball preview, measured along row 240 of the cleared square x 468..492.
int BallPreviewRadius(const Picture& picture) {
  int width = 0;
  for (int x = 468; x <= 492; ++x) width += picture.At(x, 240) != 0;
  const int r = width / 2;
  // The sprite reaches one pixel further left than right of its centre (480, 240).
  const bool centred =
      picture.At(480, 240) == 32 && picture.At(480 - r, 240) == 39 && picture.At(479 - r, 240) == 0;
  return centred ? r : -1;
}

TEST(SetupScreen, EscapeAsFirstKeyEndsThroughTheExitScreenOnly) {
  const ScriptRun run = RunScript("0 Esc\n");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(run.Stdout, ExpectedExitText());
  // One key read at the end of the fade, nothing sounded; the thank-you screen would have waited
  // for a second key (status 3, script exhausted).
  EXPECT_EQ(AllKeys(run), std::vector<int>{27});
  EXPECT_EQ(KeysReadAt(run, FadeEndUs), std::vector<int>{27});
  EXPECT_TRUE(TimesOf(run, "sound", 800).empty());
  EXPECT_TRUE(TimesOf(run, "sound", 1000).empty());
  ASSERT_FALSE(run.Trace.empty());
  EXPECT_EQ(run.Trace.back().Kind, "exit");
  EXPECT_EQ(run.Trace.back().TimeUs, FadeEndUs);
  // The last picture is the setup screen with the previews of the starting sizes.
  EXPECT_EQ(ArenaPreviewRadius(run.Final), 110);
  EXPECT_EQ(BallPreviewRadius(run.Final), 8);
}

TEST(SetupScreen, SizeKeysStopAtTheirLimitsAndSetThePaceOfTheMatch) {
  struct Step {
    const char* Key;
    int ArenaRadius;
    int BallRadius;
  };
  std::vector<Step> steps = {{"Up", 110, 8}};
  for (int r = 7; r >= 3; --r) steps.push_back({"Left", 110, r});
  steps.push_back({"Left", 110, 3});
  for (int a = 105; a >= 50; a -= 5) steps.push_back({"Down", a, 3});
  steps.push_back({"Down", 50, 3});
  for (int r = 4; r <= 12; ++r) steps.push_back({"Right", 50, r});
  steps.push_back({"Right", 50, 12});
  steps.push_back({"a", 50, 12});
  steps.push_back({"F1", 50, 12});
  steps.push_back({"Home", 50, 12});

  // One key every 50 ms after the fade; a picture 25 ms after each, and one before the first.
  const long long first_key_us = 2000000;
  std::vector<ScriptKey> keys;
  std::vector<double> shots = {Ms(first_key_us - 25000)};
  for (size_t i = 0; i < steps.size(); ++i) {
    const long long at_us = first_key_us + 50000 * static_cast<long long>(i);
    keys.push_back({at_us, steps[i].Key});
    shots.push_back(Ms(at_us + 25000));
  }
  const long long enter_us = first_key_us + 50000 * static_cast<long long>(steps.size());
  keys.push_back({enter_us, "Enter"});
  // Typed during the countdown, read at the end of the first pass.
  keys.push_back({enter_us + 500000, "Esc"});
  keys.push_back({enter_us + 600000, "q"});
  const std::vector<long long> passes = PassStarts(enter_us, enter_us, 4, 2);
  shots.push_back(Ms(passes[0] + 2000));

  const ScriptRun run = RunScript(ScriptOf(keys), shots);
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  ASSERT_EQ(run.Shots.size(), steps.size() + 2);
  EXPECT_EQ(ArenaPreviewRadius(run.Shots[0]), 110);
  EXPECT_EQ(BallPreviewRadius(run.Shots[0]), 8);
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(ArenaPreviewRadius(run.Shots[i + 1]), steps[i].ArenaRadius)
        << "after key " << i << " " << steps[i].Key;
    EXPECT_EQ(BallPreviewRadius(run.Shots[i + 1]), steps[i].BallRadius)
        << "after key " << i << " " << steps[i].Key;
  }

  // BallRadius 12 on ArenaRadius 50: StepTicks 4, so the first pass ends at the fourth tick after
  // the countdown, where the Escape typed during the countdown is read.
  EXPECT_EQ(TimesOf(run, "sound", 800).front(), enter_us);
  EXPECT_EQ(TimesOf(run, "sound", 1000), std::vector<long long>{passes[0]});
  EXPECT_EQ(KeysReadAt(run, passes[1]), (std::vector<int>{27, 'q'}));
  EXPECT_EQ(run.Trace.back().TimeUs, passes[1]);

  // The match is played on the chosen arena (disc 75..175 across player 2's middle row), and a
  // move of StepAngle 0.48 puts player 1's ball 50 sin 0.48 = 23 rows below the far pole.
  const Picture& match = run.Shots.back();
  EXPECT_NE(ViewPixel(match, 1, 75, 125), 0);
  EXPECT_EQ(ViewPixel(match, 1, 74, 125), 0);
  EXPECT_NE(ViewPixel(match, 1, 175, 125), 0);
  EXPECT_EQ(ViewPixel(match, 1, 176, 125), 0);
  EXPECT_EQ(ViewPixel(match, 0, 125, 125), BrightCentre(0));
  EXPECT_EQ(ViewPixel(match, 1, 125, 148), DimCentre(0));
}

}  // namespace
