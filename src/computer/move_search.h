// The look-ahead of the computer player: alpha-beta over both players' moves in turn, scored
// by territory, deepened one move at a time while a budget of work lasts.
#pragma once
#include <climits>
#include <cstdint>

#include "computer/head_motion.h"

struct SearchBudget {
  int64_t Visits;  // points the territory floods may take from their queues, summed
  int MaxDepth;    // moves of both players together
  bool CutoffMoves = false;  // in small arenas, try first the moves that cut off lines before
  // Outside small arenas, try first the move found best at the same position at the depth
  // before and, when the two moves since were the ones foreseen, at the player's last decision
  // (best_lines.h).
  bool BestLines = false;
  // Each leaf counts the room within reach of the heads: the layers of distance nearest them
  // that hold about this many points (territory.h), not the whole sphere.
  int LeafReach = INT_MAX;
  // Among the moves nearly as good as the best while the players can meet, take one that runs
  // along the most walls, as a player alone does: trails laid close leave fewer lanes too narrow
  // to use, so the two fill more of the sphere before one is shut in.
  bool HugWalls = false;
};

struct SearchResult {
  HeadMove Move;
  bool Safe;          // the move does not crash at once
  int Score;          // territory lead of the mover at the deepest finished depth (or a win/loss)
  int Depth;          // deepest depth finished
  int64_t Visits;     // work spent
  int SafeMoveCount;  // moves that do not crash at once
};

// Chooses the next move of player from the game's state as it stands, changing none of it.
// Needs BuildSampleGrid and PrepareHeadMotion for the current sizes. tie_break picks among
// moves that score the same or nearly (given their number, it returns one index below it).
SearchResult SearchMove(uint8_t player, const SearchBudget& budget, int (*tie_break)(int count));

// The moves of player that do not crash at once, by the exact step and collision test: up to
// five (the four headings but straight back, and a warp). Returns how many; needs FollowBallList.
int SafeMoves(uint8_t player, HeadMove safe[5]);
// Every move the look-ahead considers for a head: the headings but straight back, then a warp.
int CandidateMoves(const Head& head, bool warp_requested, HeadMove moves[5]);
