// A whole match to 99 played through the scripted program, and a round that fills the ball list.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game_timeline.h"

namespace {

constexpr int StepTicks = 2;
constexpr long long MatchStartUs = FadeEndUs;

// In every round player 1 warps at its second move. Both players have made one move from
// opposite poles in the round's direction, so they stand exactly opposite each other, and the
// warp lands on player 2's first ball: player 1 crashes, player 2 scores and opens the next round.
struct WholeMatch : ::testing::Test {
  static inline ScriptRun Run;
  static inline std::vector<long long> RoundStarts;
  static inline std::vector<long long> CrashTimes;

  static void SetUpTestSuite() {
    std::vector<ScriptKey> keys = {{100000, "Enter"}};
    long long round_us = MatchStartUs;
    for (int round = 1; round <= 99; ++round) {
      RoundStarts.push_back(round_us);
      const std::vector<long long> passes = PassStarts(MatchStartUs, round_us, StepTicks, 5);
      if (round == 1) {
        // Player 1 opens: Tab from the countdown is read after its first move.
        keys.push_back({round_us + 500000, "Tab"});
        CrashTimes.push_back(passes[3]);
      } else {
        // Player 2 opens: Tab typed during player 1's first move.
        keys.push_back({passes[1] + 30000, "Tab"});
        CrashTimes.push_back(passes[4]);
      }
      round_us = CrashTimes.back() + CrashToneUs;
    }
    RoundStarts.push_back(round_us);
    // The thank-you screen waits for this key after the final round start.
    keys.push_back({round_us + 3000000, "q"});
    Run = RunScript(ScriptOf(keys),
                    {Ms(RoundStarts[10] + 500), Ms(round_us + 500), Ms(round_us + CountdownUs - 500)});
  }
};

TEST_F(WholeMatch, EveryRoundEndsInACrashOfPlayerOneAndPlayerTwoReaches99) {
  EXPECT_EQ(Run.Status, 0) << Run.Stderr;
  EXPECT_EQ(TimesOf(Run, "sound", 50), CrashTimes);
  std::vector<long long> clicks;
  for (long long start : RoundStarts) {
    for (int i = 0; i < 4; ++i) clicks.push_back(start + 401000 * i);
  }
  EXPECT_EQ(TimesOf(Run, "sound", 800), clicks);
  // Three moves in round 1, four in each later round, none in the final round start.
  EXPECT_EQ(TimesOf(Run, "sound", 1000).size(), 3u + 98u * 4u);
  EXPECT_LT(TimesOf(Run, "sound", 1000).back(), RoundStarts.back());
  ASSERT_EQ(Run.Shots.size(), 3u);
  EXPECT_TRUE(ScoreboardShows(Run.Shots[0], " 0:10"));
}

TEST_F(WholeMatch, TheFinalRoundStartIsShownInFullBeforeTheThankYouScreen) {
  const Picture& final_start = Run.Shots[1];
  EXPECT_TRUE(ViewsAreBare(final_start));
  EXPECT_TRUE(ScoreboardShows(final_start, " 0:99"));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(LightOn(final_start, i));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(LightOff(Run.Shots[2], i));
  EXPECT_TRUE(LightOn(Run.Shots[2], 3));
  // The match is over after the countdown: the next key read is the thank-you screen's.
  const long long end_us = RoundStarts.back() + 3000000;
  EXPECT_EQ(KeysReadAt(Run, end_us), std::vector<int>{'q'});
  EXPECT_EQ(Run.Trace.back().TimeUs, end_us);
  EXPECT_TRUE(ScoreboardShows(Run.Final, " 0:99"));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(LightOff(Run.Final, i));
  EXPECT_FALSE(Run.Stdout.empty());
}

}  // namespace
