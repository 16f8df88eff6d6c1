// The first round of a match played through the scripted program: the round start with its
// scoreboard and countdown, the pace of the moves, steering relative to each player's own view,
// a batch of keys of both players, and Escape with a key behind it.
#include <gtest/gtest.h>

#include <algorithm>

#include "game_timeline.h"

namespace {

// Starting sizes (ArenaRadius 110, BallRadius 8): StepTicks 2, and one step shows as 16 pixels
// (110 sin(16 / 110) = 15.94) in the mover's view.
constexpr int StepTicks = 2;
constexpr int StepPixels = 16;

// Enter typed during the fade: the tick starts, and the match with it, when the fade ends.
constexpr long long MatchStartUs = FadeEndUs;

struct FirstRound : ::testing::Test {
  static inline ScriptRun Run;
  static inline std::vector<long long> Passes;
  // Picture indices.
  enum Shot { LightsOutBase = 0, AfterPass = 5 };

  static void SetUpTestSuite() {
    Passes = PassStarts(MatchStartUs, MatchStartUs, StepTicks, 9);
    const auto& p = Passes;
    std::vector<ScriptKey> keys = {
        {100000, "Enter"},
        // During the countdown: read at the end of the first pass, so player 1's first move goes
        // up (the round's direction) and its second left.
        {MatchStartUs + 500000, "y"},
    };
    // One batch during pass 4: for each player the last steering key wins; upper case and the
    // other extended keys change nothing.
    const char* batch[] = {"s",    "c", "Left", "Down", "x",   "Right", "S", "F1",
                           "Home", "C", "End",  "PgDn", "Del", "Y",     "X"};
    long long at_us = p[3] + 30000;
    for (const char* name : batch) keys.push_back({at_us++, name});
    keys.push_back({p[5] + 30000, "c"});
    keys.push_back({p[5] + 31000, "X"});
    // Escape with a key behind it: the match ends, and the thank-you screen takes that key.
    keys.push_back({p[7] + 30000, "Esc"});
    keys.push_back({p[7] + 31000, "a"});

    std::vector<double> shots;
    // Lights: none out at the first click, one more out every 401 ms.
    for (int i = 0; i < 4; ++i) shots.push_back(Ms(MatchStartUs + 401000 * i + 500));
    shots.push_back(Ms(p[0] - 500));
    // The picture 2 ms after each of the eight moves.
    for (int i = 0; i < 8; ++i) shots.push_back(Ms(p[i] + 2000));
    Run = RunScript(ScriptOf(keys), shots);
  }

  const Picture& After(int pass) const { return Run.Shots[static_cast<size_t>(AfterPass + pass)]; }
};

TEST_F(FirstRound, RoundStartShowsBareViewsTheScoreAndFourLightsGoingOut) {
  ASSERT_EQ(Run.Shots.size(), 13u) << Run.Stderr;
  for (int s = 0; s <= 4; ++s) {
    // The last of these pictures is from just before the fourth light goes out.
    const int out = std::min(s, 3);
    const Picture& shot = Run.Shots[static_cast<size_t>(s)];
    EXPECT_TRUE(ViewsAreBare(shot)) << out;
    EXPECT_EQ(ViewPixel(shot, 0, 125, 125), 1) << "arena centre";
    EXPECT_TRUE(ScoreboardShows(shot, " 0: 0")) << out;
    for (int i = 0; i < 4; ++i) {
      if (i < out) {
        EXPECT_TRUE(LightOff(shot, i)) << "light " << i << " with " << out << " out";
      } else {
        EXPECT_TRUE(LightOn(shot, i)) << "light " << i << " with " << out << " out";
      }
    }
  }
  // After the fourth light the first move follows at once; all lights are out.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(LightOff(After(0), i));
  EXPECT_TRUE(ScoreboardShows(After(0), " 0: 0"));
}

TEST_F(FirstRound, CountdownClicksAre401MsApartAndEveryPassLastsStepTicks) {
  std::vector<long long> clicks;
  for (int i = 0; i < 4; ++i) clicks.push_back(MatchStartUs + 401000 * i);
  EXPECT_EQ(TimesOf(Run, "sound", 800), clicks);
  // Eight moves, then Escape is read at the end of the eighth pass.
  const std::vector<long long> moves(Passes.begin(), Passes.begin() + 8);
  EXPECT_EQ(TimesOf(Run, "sound", 1000), moves);
  for (size_t i = 3; i < moves.size(); ++i) EXPECT_EQ(moves[i] - moves[i - 2], 2 * StepTicks * TickPeriodUs);
  // Each click is 1 ms long.
  std::vector<long long> silences = TimesOf(Run, "nosound", 0);
  for (long long t : moves) EXPECT_NE(std::find(silences.begin(), silences.end(), t + 1000), silences.end());
  EXPECT_TRUE(TimesOf(Run, "sound", 50).empty()) << "right-angle turns never crash";
}

TEST_F(FirstRound, PlayerOneMovesFirstAndEachNewBallSitsAtTheCentreOfItsOwnView) {
  for (int pass = 0; pass < 8; ++pass) {
    const int mover = pass % 2;
    EXPECT_EQ(ViewPixel(After(pass), mover, 125, 125), BrightCentre(mover)) << pass;
  }
  // Before player 2's first move its view centre is still the arena; player 1's first ball went
  // up its view (the round's direction), which is 16 rows below the far pole in player 2's view.
  EXPECT_EQ(ViewPixel(After(0), 1, 125, 125), 1);
  EXPECT_EQ(ViewPixel(After(0), 1, 125, 125 + StepPixels), DimCentre(0));
}

TEST_F(FirstRound, ThePreviousBallLiesOppositeTheHeadingOnTheMoversView) {
  struct Case {
    int Pass;
    int Player;
    int Dx, Dy;  // where the mover's previous ball shows, in steps
  };
  const Case cases[] = {
      {2, 0, +1, 0},  // "y" from the countdown: heading left
      {3, 1, 0, +1},  // still the round's direction: heading up
      {4, 0, 0, -1},  // "x", the last of player 1's keys in the batch: heading down
      {5, 1, -1, 0},  // cursor right, the last of player 2's: heading right
      {6, 0, -1, 0},  // "c" (and "X", ignored): heading right
  };
  for (const Case& c : cases) {
    const Picture& shot = After(c.Pass);
    EXPECT_EQ(ViewPixel(shot, c.Player, 125 + StepPixels * c.Dx, 125 + StepPixels * c.Dy),
              BrightCentre(c.Player))
        << "pass " << c.Pass;
    // Ahead of the mover lies no ball.
    EXPECT_NE(ViewPixel(shot, c.Player, 125 - StepPixels * c.Dx, 125 - StepPixels * c.Dy),
              BrightCentre(c.Player))
        << "pass " << c.Pass;
  }
}

TEST_F(FirstRound, KeysAreReadInBatchesAtTheEndOfPasses) {
  EXPECT_EQ(KeysReadAt(Run, FadeEndUs), std::vector<int>{13});
  EXPECT_EQ(KeysReadAt(Run, Passes[1]), std::vector<int>{'y'});
  const std::vector<int> batch = {'s', 'c', 0,   75, 0,  80, 'x', 0, 77, 'S', 0,  59,
                                  0,   71,  'C', 0,  79, 0,  81,  0, 83, 'Y', 'X'};
  EXPECT_EQ(KeysReadAt(Run, Passes[4]), batch);
  EXPECT_EQ(KeysReadAt(Run, Passes[6]), (std::vector<int>{'c', 'X'}));
}

TEST_F(FirstRound, EscapeEndsTheMatchAndTheKeyBehindItEndsTheThankYouScreen) {
  EXPECT_EQ(Run.Status, 0) << Run.Stderr;
  EXPECT_EQ(KeysReadAt(Run, Passes[8]), (std::vector<int>{27, 'a'}));
  ASSERT_FALSE(Run.Trace.empty());
  EXPECT_EQ(Run.Trace.back().Kind, "exit");
  EXPECT_EQ(Run.Trace.back().TimeUs, Passes[8]);
  EXPECT_FALSE(Run.Stdout.empty());
  // The thank-you lines are drawn over the last picture of the match: rows 300..315 were empty.
  auto lit_in_band = [](const Picture& picture) {
    int lit = 0;
    for (int y = 300; y <= 315; ++y) {
      for (int x = 0; x < 640; ++x) lit += picture.At(x, y) != 0;
    }
    return lit;
  };
  EXPECT_EQ(lit_in_band(After(7)), 0);
  EXPECT_GT(lit_in_band(Run.Final), 0);
  EXPECT_EQ(ViewPixel(Run.Final, 1, 125, 125), BrightCentre(1));
}

}  // namespace
