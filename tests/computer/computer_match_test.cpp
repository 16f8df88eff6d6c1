// The computer player in whole games: in-process on the scripted back end (the ball list as a
// match leaves it at Escape) and through zolt2-script as a child process (its trace and
// pictures). The chosen player is steered and the other is not, a person's keys for a
// computer player do nothing, replays are identical, and the passes keep their ticks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "computer/computer_choice.h"
#include "match/match_loop.h"
#include "platform/console.h"
#include "platform/script/embedded_run.h"
#include "platform/ticker.h"
#include "script_runner.h"
#include "shell/game_reset.h"
#include "shell/setup_screen.h"
#include "state/game_state.h"

namespace {

// The ball list of the round in play when a match ended on Escape.
std::vector<Ball> EndBalls;

void PlayToEscape() {
  SetupScreen();
  RunMatch();
  EndBalls.clear();
  for (int16_t i = 1; i <= BallCount; ++i) EndBalls.push_back(LoadBall(i));
  Halt(0);
}

// The match of script in-process with the computer on players (index 0: player 1) at level.
std::vector<Ball> PlayMatch(const std::string& script, bool player1, bool player2,
                            ComputerLevel level = ComputerLevel::Hard) {
  ResetGame();
  ComputerPlays[0] = player1;
  ComputerPlays[1] = player2;
  ComputerLevels[0] = ComputerLevels[1] = level;
  ComputerSeed = 3;
  std::string text;
  std::string error;
  EndBalls.clear();
  const int status = RunScriptEmbedded(ScriptOptions{}, script, PlayToEscape, text, error);
  EXPECT_EQ(status, 0) << error;
  ResetGame();
  return EndBalls;
}

bool SameBalls(const std::vector<Ball>& a, const std::vector<Ball>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i].Position, &b[i].Position, sizeof(Vector3)) != 0 || a[i].Bank != b[i].Bank) return false;
  return true;
}

// True when every ball of player lies on the great circle x = 0, the line that both players
// follow from their poles when nobody steers them.
bool WentStraight(const std::vector<Ball>& balls, uint8_t player) {
  for (const Ball& ball : balls)
    if (ball.Bank == player && std::fabs(ball.Position.X) > 1e-6) return false;
  return true;
}

int BallsOf(const std::vector<Ball>& balls, uint8_t player) {
  int n = 0;
  for (const Ball& ball : balls) n += ball.Bank == player;
  return n;
}

// Keys of each player during a round that starts at 1.6 s: steering and a warp.
constexpr const char* PlayerKeys[2] = {"2500 c\n3300 s\n4100 Tab\n4800 y\n",
                                       "2700 Left\n3500 Up\n4300 Enter\n5000 Right\n"};
const std::string Start = "1600 Enter\n";
const std::string End = "6000 Esc\n";

TEST(ComputerMatch, SteersTheChosenPlayerAndLeavesTheOtherToItsKeys) {
  for (uint8_t computer = 0; computer < 2; ++computer) {
    SCOPED_TRACE(testing::Message() << "the computer plays player " << computer + 1);
    const auto person = static_cast<uint8_t>(1 - computer);
    // Nobody presses a key: the person's player goes straight on, the computer's turns.
    const std::vector<Ball> alone = PlayMatch(Start + End, computer == 0, computer == 1);
    ASSERT_GT(BallsOf(alone, computer), 10);
    EXPECT_TRUE(WentStraight(alone, person));
    EXPECT_FALSE(WentStraight(alone, computer));
    // Without the computer nobody would have turned.
    const std::vector<Ball> nobody = PlayMatch(Start + End, false, false);
    EXPECT_TRUE(WentStraight(nobody, 0) && WentStraight(nobody, 1));

    // The computer player's own keys change nothing; the person's keys steer the person.
    const std::vector<Ball> typed = PlayMatch(Start + PlayerKeys[computer] + End, computer == 0, computer == 1);
    EXPECT_TRUE(SameBalls(typed, alone));
    const std::vector<Ball> steered = PlayMatch(Start + PlayerKeys[person] + End, computer == 0, computer == 1);
    EXPECT_FALSE(WentStraight(steered, person));
    const std::vector<Ball> both = PlayMatch(Start + PlayerKeys[0] + PlayerKeys[1] + End, computer == 0, computer == 1);
    EXPECT_TRUE(SameBalls(both, steered));
  }
}

TEST(ComputerMatch, BothPlayersTheSameWayOnEveryRun) {
  const std::string script = Start + "30000 Esc\n";
  const std::vector<Ball> first = PlayMatch(script, true, true);
  ASSERT_GT(first.size(), 40u);
  EXPECT_FALSE(WentStraight(first, 0));
  EXPECT_FALSE(WentStraight(first, 1));
  EXPECT_TRUE(SameBalls(PlayMatch(script, true, true), first));
}

// Two runs of zolt2-script: the same trace and the same pictures, byte for byte.
TEST(ComputerMatch, ReplaysToTheSameTraceAndPictures) {
  // Escape three times over: a key typed during a crash is dropped by the next round start.
  const std::string script = "100 Left\n1600 Enter\n2500 s\n3000 c\n60000 Esc\n61000 Esc\n62000 Esc\n";
  const std::vector<std::string> args = {"--computer", "2", "--level", "1=easy", "--level", "2=hard", "--seed", "5"};
  const ScriptRun first = RunScript(script, {5000, 20000, 45000}, args);
  const ScriptRun second = RunScript(script, {5000, 20000, 45000}, args);
  ASSERT_EQ(first.Status, 0) << first.Stderr;
  ASSERT_EQ(second.Status, 0) << second.Stderr;
  ASSERT_EQ(first.Trace.size(), second.Trace.size());
  for (size_t i = 0; i < first.Trace.size(); ++i) {
    EXPECT_EQ(first.Trace[i].TimeUs, second.Trace[i].TimeUs);
    EXPECT_EQ(first.Trace[i].Kind, second.Trace[i].Kind);
    EXPECT_EQ(first.Trace[i].Value, second.Trace[i].Value);
  }
  for (size_t s = 0; s < first.Shots.size(); ++s) EXPECT_TRUE(first.Shots[s].Pixels == second.Shots[s].Pixels);
  EXPECT_TRUE(first.Final.Pixels == second.Final.Pixels);
  // And the computer made a difference: without it the pictures are others.
  const ScriptRun people = RunScript(script, {5000, 20000, 45000});
  ASSERT_EQ(people.Status, 0) << people.Stderr;
  EXPECT_FALSE(people.Shots[1].Pixels == first.Shots[1].Pixels);
}

// The times of the move clicks of each round, from the trace.
std::vector<std::vector<long long>> MoveClicksByRound(const ScriptRun& run) {
  std::vector<std::vector<long long>> rounds(1);
  for (const TraceEvent& event : run.Trace) {
    if (event.Kind != "sound") continue;
    if (event.Value == 1000) rounds.back().push_back(event.TimeUs);
    if (event.Value == 50) rounds.emplace_back();
  }
  return rounds;
}

TEST(ComputerMatch, EveryPassLastsItsTicksWithComputerPlayers) {
  // Ball radius 8 and 12: passes of two and four ticks.
  const struct {
    std::string SizeKeys;
    long long PassUs;
  } cases[] = {{"", 2 * TickPeriodUs}, {"100 Right\n100 Right\n100 Right\n100 Right\n", 4 * TickPeriodUs}};
  for (const auto& c : cases) {
    const ScriptRun run =
        RunScript(c.SizeKeys + Start + "120000 Esc\n121000 Esc\n122000 Esc\n", {}, {"--computer", "both"});
    ASSERT_EQ(run.Status, 0) << run.Stderr;
    int passes = 0;
    for (const std::vector<long long>& clicks : MoveClicksByRound(run)) {
      // The first pass of a round starts after the countdown, between two ticks, so it ends
      // at its second tick sooner; from then on each pass starts at the tick that ended the last.
      for (size_t i = 2; i < clicks.size(); ++i) {
        EXPECT_EQ(clicks[i] - clicks[i - 1], c.PassUs) << "pass " << i;
        ++passes;
      }
    }
    EXPECT_GT(passes, 300);
  }
}

}  // namespace
