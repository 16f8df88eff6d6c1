// The computer player's strength: whole scripted matches to 99 of one level against an
// opponent (a random steerer, the computer at a level, or the hard level as it was before its
// rework, frozen in tools/frozen_hard), run in this process on the virtual clock. Prints the wins of each side, the rounds each won and the survival: the mean balls laid per round as a
// share of what the sphere holds, 4 pi ArenaRadius^2 / (2 BallRadius)^2, or of the ball list's
// 2000 where the sphere holds more (a round that fills the list ends the match).
//
//   computer_strength [--level easy|medium|hard] [--opponent random|easy|medium|hard|frozen]
//                     [--arena R] [--ball r] [--matches N] [--seed S]
//
// The measured level (hard unless --level says otherwise) takes player 2 in even matches and player 1 in odd ones. The random steerer
// presses one of its four steering keys at random moments, 0.1 to 1.5 s apart.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "computer/move_search.h"
#include "frozen_hard.h"
#include "in_process_game.h"
#include "state/game_state.h"

namespace {

struct Setting {
  std::string Level = "hard";
  std::string Opponent = "random";
  int Arena = 110;
  int Ball = 8;
  int Matches = 10;
  uint64_t Seed = 1;
};

[[noreturn]] void Usage(const std::string& message) {
  std::fprintf(stderr, "computer_strength: %s\n", message.c_str());
  std::exit(2);
}

Setting ReadSetting(int argc, char** argv) {
  Setting s;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc) Usage("option " + std::string(name) + " needs a value");
    const std::string value = argv[++i];
    if (name == "--level") {
      s.Level = value;
    } else if (name == "--opponent") {
      s.Opponent = value;
    } else if (name == "--arena") {
      s.Arena = std::atoi(value.c_str());
    } else if (name == "--ball") {
      s.Ball = std::atoi(value.c_str());
    } else if (name == "--matches") {
      s.Matches = std::atoi(value.c_str());
    } else if (name == "--seed") {
      s.Seed = std::strtoull(value.c_str(), nullptr, 10);
    } else {
      Usage("unknown option " + std::string(name));
    }
  }
  ComputerLevel level;
  if (!FindComputerLevel(s.Level, level)) Usage("--level is easy, medium or hard");
  if (s.Opponent != "random" && s.Opponent != "frozen" && !FindComputerLevel(s.Opponent, level))
    Usage("--opponent is random, easy, medium, hard or frozen");
  if (s.Arena < 50 || s.Arena > 110 || s.Arena % 5 != 0 || s.Ball < 3 || s.Ball > 12 || s.Matches < 1)
    Usage("--arena 50..110 in fives, --ball 3..12, --matches from 1");
  return s;
}

// The easy level's slips over all its decisions: each easy side plays through a stand-in that
// steps aside for the level itself and counts what the decision's notes say.
struct EasyTally {
  int64_t Decisions, InSight, Missed, TurnsDue, Late, Crashes, MissedCrashes;
};
EasyTally Easy;

ComputerDecision DecideAndTallyEasy(uint8_t player) {
  const ComputerStandIn self = ComputerStandIns[player];
  ComputerStandIns[player] = ComputerStandIn{};
  const ComputerDecision decision = DecideComputerMove(player);
  ComputerStandIns[player] = self;
  HeadMove safe[5];
  const int count = SafeMoves(player, safe);
  bool crashes = count > 0;
  for (int m = 0; m < count; ++m) crashes = crashes && !(safe[m].Towards == decision.Move.Towards && safe[m].Warp == decision.Move.Warp);
  const EasyNotes& notes = decision.Easy;
  Easy.Decisions += 1;
  Easy.InSight += notes.DangerInSight;
  Easy.Missed += notes.MissedDanger;
  Easy.TurnsDue += notes.TurnDue;
  Easy.Late += notes.TurnedLate;
  Easy.Crashes += crashes;
  Easy.MissedCrashes += crashes && notes.MissedDanger;
  return decision;
}

double Percent(int64_t part, int64_t whole) { return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0; }

// The setup keys for the sizes, Enter, the random steerer's keys if it plays, and a key for
// the thank-you screen far beyond the match's end.
std::string MatchScript(const Setting& s, int human, uint64_t seed) {
  std::ostringstream text;
  for (int a = 110; a > s.Arena; a -= 5) text << "100 Down\n";
  for (int b = 8; b > s.Ball; --b) text << "100 Left\n";
  for (int b = 8; b < s.Ball; ++b) text << "100 Right\n";
  text << "1600 Enter\n";
  if (s.Opponent == "random") {
    static const char* const keys[2][4] = {{"s", "x", "y", "c"}, {"Up", "Down", "Left", "Right"}};
    std::mt19937_64 random(seed * 7919 + 13);
    // Six hours of virtual time, far more than a match against the random steerer takes.
    for (int64_t ms = 2000; ms < 6 * 3600 * 1000;) {
      ms += 100 + static_cast<int64_t>(random() % 1401);
      text << ms << ' ' << keys[human][random() % 4] << '\n';
    }
  }
  text << "90000000 a\n";
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  const Setting s = ReadSetting(argc, argv);
  const std::string trace = "/tmp/computer_strength." + std::to_string(getpid()) + ".trace";
  int hard_wins = 0;
  // Rounds won by each side over all matches: a finer measure than whole matches, where two
  // players of nearly equal strength split the matches by chance.
  int64_t rounds_won[2] = {0, 0};
  int64_t balls = 0;
  int64_t rounds = 0;
  int64_t filled_rounds = 0;
  for (int match = 0; match < s.Matches; ++match) {
    const uint64_t seed = s.Seed + static_cast<uint64_t>(match);
    const int hard = match % 2 == 0 ? 1 : 0;
    const int other = 1 - hard;
    ScriptOptions options;
    options.TracePath = trace;
    ComputerSides computer;
    computer.Plays[hard] = FindComputerLevel(s.Level, computer.Levels[hard]);
    if (s.Opponent == "frozen") {
      computer.Plays[other] = true;
      computer.StandIns[other] = ComputerStandIn{frozen_hard::PrepareFrozenHard, frozen_hard::DecideFrozenHard};
    } else if (s.Opponent != "random") {
      computer.Plays[other] = FindComputerLevel(s.Opponent, computer.Levels[other]);
    }
    for (int p = 0; p < 2; ++p)
      if (computer.Plays[p] && computer.StandIns[p].Decide == nullptr && computer.Levels[p] == ComputerLevel::Easy)
        computer.StandIns[p] = ComputerStandIn{nullptr, DecideAndTallyEasy};
    computer.Seed = seed;
    const GameRun run = PlayScriptInProcess(MatchScript(s, other, seed), options, computer);
    if (!run.Error.empty()) Usage(run.Error);
    std::ifstream lines(trace);
    std::string line;
    int64_t match_balls = 0;
    int64_t match_rounds = 0;
    int64_t round_balls = 0;
    while (std::getline(lines, line)) {
      if (line.ends_with(" sound 1000")) ++match_balls, ++round_balls;
      if (line.ends_with(" sound 50")) ++match_rounds, round_balls = 0;
    }
    // A round that fills the ball list ends the match there: it counts as a round of MaxBalls.
    const bool list_filled = run.Status != 0 && round_balls == MaxBalls;
    if (list_filled) {
      ++match_rounds;
      ++filled_rounds;
    }
    const bool won = run.Score[hard] > run.Score[other];
    hard_wins += won;
    rounds_won[0] += run.Score[hard];
    rounds_won[1] += run.Score[other];
    balls += match_balls;
    rounds += match_rounds;
    std::printf("match %d seed %llu: %s as player %d %s %d:%d, %lld rounds, %.1f balls a round, status %d%s\n",
                match + 1, static_cast<unsigned long long>(seed), s.Level.c_str(), hard + 1, won ? "won" : "lost", run.Score[hard],
                run.Score[other], static_cast<long long>(match_rounds),
                match_rounds > 0 ? static_cast<double>(match_balls) / static_cast<double>(match_rounds) : 0.0,
                run.Status, list_filled ? " (its last round filled the ball list, which ends a match)" : "");
    std::fflush(stdout);
  }
  std::remove(trace.c_str());
  // Where the sphere holds more balls than the list, a round can lay no more than the list holds.
  const double capacity = 4.0 * M_PI * s.Arena * s.Arena / (4.0 * s.Ball * s.Ball);
  const double measure = std::min(capacity, static_cast<double>(MaxBalls));
  const double per_round = rounds > 0 ? static_cast<double>(balls) / static_cast<double>(rounds) : 0.0;
  std::printf("%s against %s, arena %d, ball %d: %d of %d matches won (%.1f %%); %.1f balls a round, %.1f %% of %.0f%s\n",
              s.Level.c_str(), s.Opponent.c_str(), s.Arena, s.Ball, hard_wins, s.Matches, 100.0 * hard_wins / s.Matches, per_round,
              100.0 * per_round / measure, measure, capacity > measure ? " (the ball list; the sphere holds more)" : "");
  if (filled_rounds > 0)
    std::printf("rounds that filled the ball list: %lld, each ending its match\n", static_cast<long long>(filled_rounds));
  const int64_t decided = rounds_won[0] + rounds_won[1];
  std::printf("rounds won: %s %lld, %s %lld (%.1f %% of %lld)\n", s.Level.c_str(), static_cast<long long>(rounds_won[0]),
              s.Opponent.c_str(), static_cast<long long>(rounds_won[1]),
              decided > 0 ? 100.0 * static_cast<double>(rounds_won[0]) / static_cast<double>(decided) : 0.0,
              static_cast<long long>(decided));
  if (Easy.Decisions > 0)
    std::printf("easy's slips: %lld decisions; a ball in sight at %lld, missed at %lld (%.1f %%); turns due %lld, late %lld "
                "(%.1f %%); avoidable crashes %lld (%lld at a missed ball, the rest late turns)\n",
                static_cast<long long>(Easy.Decisions), static_cast<long long>(Easy.InSight), static_cast<long long>(Easy.Missed),
                Percent(Easy.Missed, Easy.InSight), static_cast<long long>(Easy.TurnsDue), static_cast<long long>(Easy.Late),
                Percent(Easy.Late, Easy.TurnsDue), static_cast<long long>(Easy.Crashes), static_cast<long long>(Easy.MissedCrashes));
}
