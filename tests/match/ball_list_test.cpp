// A round that fills the ball list, played through the scripted program: 1000 moves of each
// player without a crash (scripts/full_ball_list.txt), then the move that would lay ball 2001.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "file_text.h"
#include "game_timeline.h"

namespace {

// BallRadius 3: one tick per pass.
constexpr int StepTicks = 1;
constexpr long long MatchStartUs = FadeEndUs;

std::string FullBallListScript() { return ReadFile(std::string(MATCH_SCRIPTS_DIR) + "/full_ball_list.txt"); }

// The cursor key that reverses player 2's last heading of the script before before_us.
std::string ReverseOfPlayerTwoHeading(const std::string& script, long long before_us) {
  std::istringstream lines(script);
  std::string line;
  std::string last = "Up";
  while (std::getline(lines, line)) {
    double ms = 0;
    std::string key;
    std::istringstream words(line);
    if (line.empty() || line[0] == '#' || !(words >> ms >> key)) continue;
    if (ms * 1000 < static_cast<double>(before_us) &&
        (key == "Up" || key == "Down" || key == "Left" || key == "Right")) {
      last = key;
    }
  }
  if (last == "Up") return "Down";
  if (last == "Down") return "Up";
  if (last == "Left") return "Right";
  return "Left";
}

int LitInThankYouBand(const Picture& picture) {
  int lit = 0;
  for (int y = 300; y <= 315; ++y) {
    for (int x = 0; x < 640; ++x) lit += picture.At(x, y) != 0;
  }
  return lit;
}

TEST(BallList, The2001stBallEndsTheProgramWithStatusOneAndNoClosingScreens) {
  const std::vector<long long> passes = PassStarts(MatchStartUs, MatchStartUs, StepTicks, 2001);
  const ScriptRun run = RunScript(FullBallListScript());
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Stderr, "zolt2: the ball list is full (2000 balls); the match cannot go on\n");
  EXPECT_EQ(run.Stdout, "") << "no exit text";
  // 2000 moves, one tick each: a player's clicks are two ticks apart from the second pass on.
  const std::vector<long long> moves = TimesOf(run, "sound", 1000);
  EXPECT_EQ(moves, std::vector<long long>(passes.begin(), passes.begin() + 2000));
  for (size_t i = 3; i < moves.size(); ++i) ASSERT_EQ(moves[i] - moves[i - 2], 2 * StepTicks * TickPeriodUs) << i;
  EXPECT_TRUE(TimesOf(run, "sound", 50).empty());
  ASSERT_FALSE(run.Trace.empty());
  EXPECT_EQ(run.Trace.back().Kind, "exit");
  EXPECT_EQ(run.Trace.back().Value, 1);
  EXPECT_EQ(run.Trace.back().TimeUs, passes[2000]);
  // The surface still shows the last move, the 2000th ball at the centre of player 2's view,
  // and no thank-you lines.
  EXPECT_EQ(ViewPixel(run.Final, 1, 125, 125), BrightCentre(1));
  EXPECT_EQ(LitInThankYouBand(run.Final), 0);
}

TEST(BallList, The2000thBallIsTestedLikeAnyOther) {
  // The same game, but player 2 reverses at its 1000th move onto its own 998th ball.
  const std::vector<long long> passes = PassStarts(MatchStartUs, MatchStartUs, StepTicks, 2001);
  std::string script = FullBallListScript();
  const std::string reverse = ReverseOfPlayerTwoHeading(script, passes[1998]);
  const long long crash_us = passes[2000];
  const long long round2_us = crash_us + CrashToneUs;
  const std::vector<long long> round2 = PassStarts(MatchStartUs, round2_us, StepTicks, 2);
  script +=
      ScriptOf({{passes[1998] + 40000, reverse}, {round2_us + 500000, "Esc"}, {round2_us + 600000, "q"}});
  const ScriptRun run = RunScript(script, {Ms(round2_us + 500)});
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(TimesOf(run, "sound", 50), std::vector<long long>{crash_us});
  // Player 2 crashed: player 1 scores and opens the new round.
  ASSERT_EQ(run.Shots.size(), 1u);
  EXPECT_TRUE(ViewsAreBare(run.Shots[0]));
  EXPECT_TRUE(ScoreboardShows(run.Shots[0], " 1: 0"));
  EXPECT_EQ(TimesOf(run, "sound", 1000).size(), 2001u);
  EXPECT_EQ(TimesOf(run, "sound", 1000).back(), round2[0]);
  EXPECT_EQ(KeysReadAt(run, round2[1]), (std::vector<int>{27, 'q'}));
}

}  // namespace
