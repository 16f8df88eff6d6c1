// The levels of the computer player, and its seeded choices among equal moves.
#include "computer/computer_player.h"

#include "computer/ball_index.h"
#include "computer/best_lines.h"
#include "computer/computer_choice.h"
#include "computer/easy_level.h"
#include "computer/move_search.h"
#include "computer/sample_grid.h"
#include "computer/small_arena.h"
#include "state/game_state.h"

ComputerStandIn ComputerStandIns[2];

namespace {

// Each player's own stream of choices (SplitMix64), seeded at the match start.
uint64_t ChoiceState[2];
uint8_t Choosing;

uint64_t NextChoice(uint8_t player) {
  uint64_t z = (ChoiceState[player] += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int PickBelow(uint8_t player, int count) { return static_cast<int>(NextChoice(player) % static_cast<uint64_t>(count)); }

int TieBreak(int count) { return PickBelow(Choosing, count); }

// The level's work for one decision. Hard's budget keeps its slowest decision under two
// milliseconds on one core: 104000 visits, and 128000 in the small arenas, where a visit charged
// costs less (most of them are the look-ahead's moves, and the whole sampled sphere stays in the
// nearest cache). Outside the small arenas hard's leaves count the room of about 250 points
// nearest the heads, some three moves around each: what the next moves fight over. A flood of
// the whole sphere (up to 20000 points) costs the look-ahead about a move of depth at the
// starting sizes, and where the balls are small all but its first move. Among moves nearly as
// good as the best, hard takes one that runs along walls.
SearchBudget BudgetOf(ComputerLevel level) {
  switch (level) {
    case ComputerLevel::Medium: return SearchBudget{20000, 2};
    case ComputerLevel::Hard: {
      SearchBudget hard = SmallArena() ? SearchBudget{128000, 16, true, true} : SearchBudget{104000, 16, true, true, 250};
      hard.HugWalls = true;
      return hard;
    }
    case ComputerLevel::Easy: break;
  }
  return SearchBudget{0, 0};
}

}  // namespace

void PrepareComputerPlayers() {
  BuildSampleGrid();
  ForgetBallList();
  PrepareHeadMotion();
  for (int p = 0; p < 2; ++p) {
    ChoiceState[p] = ComputerSeed * 2 + static_cast<uint64_t>(p);
    NextChoice(static_cast<uint8_t>(p));
  }
  ResetEasyLevel();
  ForgetBestLines();
  for (const ComputerStandIn& stand_in : ComputerStandIns)
    if (stand_in.Prepare != nullptr) stand_in.Prepare();
}

ComputerDecision DecideComputerMove(uint8_t player) {
  if (ComputerStandIns[player].Decide != nullptr) return ComputerStandIns[player].Decide(player);
  FollowBallList();
  if (ComputerLevels[player] == ComputerLevel::Easy) {
    const EasyMove easy = DecideEasily(player, NextChoice);
    HeadMove safe_moves[5];
    return ComputerDecision{easy.Move, 0, 0, SafeMoves(player, safe_moves), easy.Notes};
  }
  Choosing = player;
  const SearchResult found = SearchMove(player, BudgetOf(ComputerLevels[player]), TieBreak);
  return ComputerDecision{found.Move, found.Depth, found.Visits, found.SafeMoveCount, EasyNotes{}};
}

void ResetComputerPlayer() {
  ChoiceState[0] = ChoiceState[1] = 0;
  Choosing = 0;
  ComputerStandIns[0] = ComputerStandIns[1] = ComputerStandIn{};
  ResetSampleGrid();
  ForgetBallList();
  ResetEasyLevel();
  ForgetBestLines();
}
