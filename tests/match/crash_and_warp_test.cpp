// Crashes and warps played through the scripted program: reversing onto one's own trail, keys
// typed during a crash, the next round started by the other player, warps that land opposite,
// and two warps in a row that come back onto the player's own ball.
#include <gtest/gtest.h>

#include <algorithm>

#include "game_timeline.h"

namespace {

constexpr int StepTicks = 2;
constexpr int StepPixels = 16;
constexpr long long MatchStartUs = FadeEndUs;

struct CrashAndWarp : ::testing::Test {
  static inline ScriptRun Run;
  // Pass starts of rounds 1, 2 and 3, and the ends of the two crashing passes.
  static inline std::vector<long long> Round1, Round2, Round3;
  static inline long long Crash1Us, Crash2Us;

  static void SetUpTestSuite() {
    // Round 1, player 1 first: up (the round's direction), down back onto the start point where
    // no ball lies, down again, then up onto its own second-to-last ball: a crash in pass 7.
    Round1 = PassStarts(MatchStartUs, MatchStartUs, StepTicks, 8);
    Crash1Us = Round1[7];
    // Round 2, player 2 first: player 1 heads left; player 2 warps at its second move, goes on
    // straight at its third, then warps twice and lands on its own third ball: a crash in pass 9.
    const long long round2_us = Crash1Us + CrashToneUs;
    Round2 = PassStarts(MatchStartUs, round2_us, StepTicks, 10);
    Crash2Us = Round2[9];
    const long long round3_us = Crash2Us + CrashToneUs;
    Round3 = PassStarts(MatchStartUs, round3_us, StepTicks, 2);

    const std::vector<ScriptKey> keys = {
        {100000, "Enter"},
        {MatchStartUs + 500000, "x"},
        {Round1[5] + 30000, "s"},
        // Typed during the crashing pass and during the crash tone: discarded by the round start.
        {Round1[6] + 30000, "c"},
        {Crash1Us + 20000, "Esc"},
        {round2_us + 500000, "y"},
        {round2_us + 501000, "Enter"},
        // Player 1, heading left, warps at its third move: half a turn about the view's y axis.
        {Round2[3] + 30000, "Tab"},
        {Round2[4] + 30000, "Enter"},
        {Round2[6] + 30000, "Enter"},
        {Round3[0] + 30000, "Esc"},
        {Round3[0] + 31000, "q"},
    };
    const std::vector<double> shots = {
        Ms(Round1[2] + 2000), Ms(round2_us + 500),  Ms(Round2[0] + 2000), Ms(Round2[4] + 2000),
        Ms(round3_us + 500),  Ms(Round3[0] + 2000), Ms(Round2[7] + 2000),
    };
    Run = RunScript(ScriptOf(keys), shots);
  }
};

TEST_F(CrashAndWarp, ReversingAtTheSecondMoveIsNoHitButLaterItIs) {
  ASSERT_EQ(Run.Shots.size(), 7u) << Run.Stderr;
  // After the second move player 1 is back on the start point, its first ball straight above.
  const Picture& back = Run.Shots[0];
  EXPECT_EQ(ViewPixel(back, 0, 125, 125), BrightCentre(0));
  EXPECT_EQ(ViewPixel(back, 0, 125, 125 - StepPixels), BrightCentre(0));
  // The crash tones: 40 ms at the end of each crashing pass, and only there.
  EXPECT_EQ(TimesOf(Run, "sound", 50), (std::vector<long long>{Crash1Us, Crash2Us}));
  std::vector<long long> silences = TimesOf(Run, "nosound", 0);
  EXPECT_NE(std::find(silences.begin(), silences.end(), Crash1Us + CrashToneUs), silences.end());
  // Seven moves in round 1, nine in round 2, one in round 3 before Escape.
  std::vector<long long> moves(Round1.begin(), Round1.begin() + 7);
  moves.insert(moves.end(), Round2.begin(), Round2.begin() + 9);
  moves.push_back(Round3[0]);
  EXPECT_EQ(TimesOf(Run, "sound", 1000), moves);
}

TEST_F(CrashAndWarp, KeysTypedDuringACrashAreDiscardedByTheRoundStart) {
  EXPECT_EQ(KeysReadAt(Run, Round1[1]), std::vector<int>{'x'});
  EXPECT_EQ(KeysReadAt(Run, Round1[6]), std::vector<int>{'s'});
  // "c" and Escape are read (and dropped) at the round start, so the match goes on.
  EXPECT_EQ(KeysReadAt(Run, Crash1Us + CrashToneUs), (std::vector<int>{'c', 27}));
  EXPECT_GT(TimesOf(Run, "sound", 1000).size(), 7u);
}

TEST_F(CrashAndWarp, TheOtherPlayerScoresAndMovesFirstInTheNextRound) {
  const Picture& round2 = Run.Shots[1];
  EXPECT_TRUE(ViewsAreBare(round2)) << "the last round's balls are gone";
  EXPECT_TRUE(ScoreboardShows(round2, " 0: 1"));
  const Picture& first_move = Run.Shots[2];
  EXPECT_EQ(ViewPixel(first_move, 1, 125, 125), BrightCentre(1));
  EXPECT_EQ(ViewPixel(first_move, 0, 125, 125), 1) << "player 1 has not moved yet";
  // Player 2's crash on its own ball gives player 1 the point; player 1 opens round 3.
  EXPECT_TRUE(ScoreboardShows(Run.Shots[4], " 1: 1"));
  EXPECT_EQ(ViewPixel(Run.Shots[5], 0, 125, 125), BrightCentre(0));
  EXPECT_EQ(ViewPixel(Run.Shots[5], 1, 125, 125), 1);
}

TEST_F(CrashAndWarp, AWarpLandsOppositeAndKeepsTheHeading) {
  EXPECT_EQ(KeysReadAt(Run, Round2[1]), (std::vector<int>{'y', 13}));
  // After player 2's third move (the one after its warp, straight on): the warp's ball lies one
  // step below the centre, as after any straight move, and the ball before the warp lies on the
  // far side exactly opposite, one step above the centre, dim.
  const Picture& after = Run.Shots[3];
  EXPECT_EQ(ViewPixel(after, 1, 125, 125), BrightCentre(1));
  EXPECT_EQ(ViewPixel(after, 1, 125, 125 + StepPixels), BrightCentre(1));
  EXPECT_EQ(ViewPixel(after, 1, 125, 125 - StepPixels), DimCentre(1));
}

TEST_F(CrashAndWarp, ASidewaysWarpTurnsAboutTheUpDownAxisAndGoesOnAlongTheSameCircle) {
  EXPECT_EQ(KeysReadAt(Run, Round2[4]), std::vector<int>{9});
  // After player 1's fourth move: the warp's ball is one step behind (right, for a player
  // heading left). Having gone on along the same great circle, the player is two steps short of
  // coming round to its first ball again, so that ball shows two steps (110 sin(32 / 110) = 31.6
  // pixels) to the left on the far side, dim. Had the warp reversed the way round the circle,
  // the first ball would lie straight behind the player.
  const Picture& after = Run.Shots[6];
  EXPECT_EQ(ViewPixel(after, 0, 125, 125), BrightCentre(0));
  EXPECT_EQ(ViewPixel(after, 0, 125 + StepPixels, 125), BrightCentre(0));
  EXPECT_EQ(ViewPixel(after, 0, 125 - 2 * StepPixels, 125), DimCentre(0));
}

TEST_F(CrashAndWarp, TwoWarpsInARowComeBackOntoTheOwnBall) {
  EXPECT_EQ(KeysReadAt(Run, Round2[5]), std::vector<int>{13});
  EXPECT_EQ(KeysReadAt(Run, Round2[7]), std::vector<int>{13});
  // The second warp's move (pass 9) crashes; the crash is handled at the end of that pass.
  EXPECT_EQ(TimesOf(Run, "sound", 50).back(), Crash2Us);
  EXPECT_EQ(Run.Status, 0) << Run.Stderr;
  EXPECT_EQ(KeysReadAt(Run, Round3[1]), (std::vector<int>{27, 'q'}));
}

}  // namespace
