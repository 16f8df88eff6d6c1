// Alpha-beta over the players' alternating moves, iteratively deepened on a budget of work.
#include "computer/move_search.h"

#include <algorithm>

#include "computer/ball_index.h"
#include "computer/best_lines.h"
#include "computer/sample_grid.h"
#include "computer/small_arena.h"
#include "computer/territory.h"
#include "state/ball_contact.h"
#include "state/game_state.h"

namespace {

constexpr int Win = 1000000;
constexpr int Infinity = 2 * Win;
constexpr int MaxPath = 32;
// Points around a new head that count towards hugging a wall, in ball radii.
constexpr double HugRadii = 2.5;
// The work of one move of the look-ahead, in flood visits, so that the budget bounds the time
// whether the search goes wide over big rooms or deep through small ones.
constexpr int64_t NodeVisits = 150;
// A position's worth while the players can meet: each point a player reaches first counts
// NodeWeight, each link from such a point to a free neighbour LinkWeight, so that open room
// counts for more than corridors and dead ends of the same size.
constexpr int NodeWeight = 1;
constexpr int LinkWeight = 3;
// Scores this close to the best count as equal (the sampling is coarser than that).
constexpr int NearlyBest = 2 * (NodeWeight + 4 * LinkWeight);

// The search's own copy of the players and the balls it has laid along the current line.
Head Heads[2];
bool WarpPending[2];
Vector3 Path[MaxPath];
int PathLength;
uint8_t Me;
bool Solo;  // the players cannot meet: only Me moves, each for its own room
int64_t VisitLimit;
bool OutOfBudget;
// The small arenas' move order is in use (see small_arena.h).
bool Ordered;
// The moves found best at the depth before and at the last decision go first (best_lines.h).
bool Remembered;
// Where a leaf's flood may stop: past VisitLimit a depth is given up and its scores thrown away,
// save for the first depth, which is always finished.
int64_t FloodLimit;
// How far a leaf floods from the heads (SearchBudget::LeafReach).
int LeafReach;

bool Crashes(const Vector3& centre) {
  for (int i = 0; i < PathLength; ++i)
    if (BallsTouch(Path[i], centre)) return true;
  return TouchesListedBall(centre);
}

void LayBall(const Vector3& centre) {
  Path[PathLength++] = centre;
  BlockAround(centre, 1);
}

void LiftBall() {
  --PathLength;
  BlockAround(Path[PathLength], -1);
}

int Evaluate(int side) {
  const Vector3 heads[2] = {Heads[0].Position, Heads[1].Position};
  const Territory t = MeasureTerritoryWithin(heads, Me, FloodLimit, LeafReach);
  // Alone, the room is all that counts (Solo's ties go to the move that hugs walls).
  const int value = Solo ? t.Room[Me] - t.Room[1 - Me]
                         : NodeWeight * (t.Room[Me] - t.Room[1 - Me]) + LinkWeight * (t.Links[Me] - t.Links[1 - Me]);
  return side == Me ? value : -value;
}

// The value of the position after line for side to move, searched depth moves deep.
int Search(int side, int depth, int ply, int alpha, int beta, uint64_t line) {
  if (depth == 0 || PathLength == MaxPath) {
    const int value = Evaluate(side);
    if (TerritoryVisits > VisitLimit) OutOfBudget = true;
    return value;
  }
  HeadMove moves[5];
  const int count = CandidateMoves(Heads[side], WarpPending[side], moves);
  if (Ordered) OrderByCutoffMoves(moves, count, ply);
  HeadMove recalled;
  if (Remembered && RecallBestMove(line, recalled)) BringMoveTo(moves, 0, count, recalled);
  int best = -Infinity;
  HeadMove best_move = moves[0];
  for (int m = 0; m < count; ++m) {
    const Head next = MovedHead(Heads[side], moves[m], false);
    // A move's turn, collision test and marks cost about as much as this many flood visits.
    TerritoryVisits += NodeVisits;
    int score;
    if (Crashes(next.Position)) {
      // A crash ends the round against the mover; a later one is the lesser loss.
      score = -(Win - ply);
    } else {
      const Head saved = Heads[side];
      const bool saved_warp = WarpPending[side];
      Heads[side] = next;
      WarpPending[side] = false;
      LayBall(next.Position);
      const uint64_t next_line = LineAfter(line, moves[m]);
      score = Solo ? Search(side, depth - 1, ply + 1, alpha, beta, next_line)
                   : -Search(1 - side, depth - 1, ply + 1, -beta, -alpha, next_line);
      LiftBall();
      Heads[side] = saved;
      WarpPending[side] = saved_warp;
    }
    if (OutOfBudget) return 0;
    if (score > best) {
      best = score;
      best_move = moves[m];
    }
    alpha = std::max(alpha, score);
    if (alpha >= beta) {
      if (Ordered) NoteCutoffMove(moves[m], ply);
      break;
    }
  }
  if (Remembered) NoteBestMove(line, best_move);
  return best;
}

// Blocked points around a place: more of them means the move runs along a wall.
int Hug(const Vector3& place) {
  int blocked = 0;
  VisitSamplesNear(place, HugRadii * BallRadius, [&](int i) { blocked += (SampleCell[FloodIndex[i]] & CellBlocked) != 0; });
  return blocked;
}

}  // namespace

int CandidateMoves(const Head& head, bool warp_requested, HeadMove moves[5]) {
  const Heading current = HeadingOf(head.Motion);
  const Heading back = ReverseOf(current);
  int count = 0;
  moves[count++] = HeadMove{current, warp_requested};
  for (int h = 0; h < HeadingCount; ++h) {
    const Heading heading = static_cast<Heading>(h);
    if (heading != current && heading != back) moves[count++] = HeadMove{heading, warp_requested};
  }
  // A requested warp cannot be taken back; without one, a warp keeps the heading.
  if (!warp_requested) moves[count++] = HeadMove{current, true};
  return count;
}

int SafeMoves(uint8_t player, HeadMove safe[5]) {
  const Head head = CurrentHead(player);
  HeadMove moves[5];
  const int count = CandidateMoves(head, WarpRequest[player], moves);
  int found = 0;
  for (int m = 0; m < count; ++m) {
    if (!TouchesListedBall(MovedHead(head, moves[m], true).Position)) safe[found++] = moves[m];
  }
  return found;
}

SearchResult SearchMove(uint8_t player, const SearchBudget& budget, int (*tie_break)(int count)) {
  Me = player;
  const uint8_t other = static_cast<uint8_t>(1 - player);
  Heads[0] = CurrentHead(0);
  Heads[1] = CurrentHead(1);
  WarpPending[Me] = WarpRequest[Me];
  WarpPending[other] = WarpRequest[other];
  PathLength = 0;
  TerritoryVisits = 0;
  VisitLimit = budget.Visits;
  LeafReach = budget.LeafReach;
  OutOfBudget = false;
  Ordered = budget.CutoffMoves && SmallArena();
  if (Ordered) ForgetCutoffMoves();
  // In small arenas the cutoff moves alone won more matches than with the best lines first.
  Remembered = budget.BestLines && !SmallArena();

  struct RootMove {
    HeadMove Move;
    Head Next;
    int Score;
    int Hug;
  } root[5];
  HeadMove moves[5];
  const int count = CandidateMoves(Heads[Me], WarpPending[Me], moves);
  int safe = 0;
  for (int m = 0; m < count; ++m) {
    const Head next = MovedHead(Heads[Me], moves[m], true);
    if (!TouchesListedBall(next.Position)) root[safe++] = RootMove{moves[m], next, 0, Hug(next.Position)};
  }
  SearchResult result{HeadMove{HeadingOf(Heads[Me].Motion), false}, false, -Win, 0, 0, safe};
  if (safe == 0 || safe == 1) {
    // Nothing to weigh.
    if (Remembered) EndBestLines(player, result.Move, Heads[Me], false);
    if (safe == 0) return result;
    result.Move = root[0].Move;
    result.Safe = true;
    return result;
  }

  const Vector3 heads[2] = {Heads[0].Position, Heads[1].Position};
  Solo = MeasureTerritory(heads, Me).Separated;
  if (Remembered) {
    BeginBestLines(player, !Solo);
    // The move found best from here at the last decision first: among equals, the order decides.
    HeadMove recalled;
    if (RecallBestMove(StartLine, recalled))
      for (int m = 1; m < safe; ++m)
        if (SameMove(root[m].Move, recalled)) {
          std::rotate(root, root + m, root + m + 1);
          break;
        }
  }

  for (int depth = 1; depth <= budget.MaxDepth; ++depth) {
    int scores[5];
    int alpha = -Infinity;
    FloodLimit = depth == 1 ? INT64_MAX : VisitLimit;
    for (int m = 0; m < safe && !OutOfBudget; ++m) {
      Heads[Me] = root[m].Next;
      WarpPending[Me] = false;
      LayBall(root[m].Next.Position);
      // The root is searched with a window open below, so that every move's score is exact
      // enough to order the next depth; only moves that cannot beat the best are cut.
      const uint64_t line = LineAfter(StartLine, root[m].Move);
      scores[m] = Solo ? Search(Me, depth - 1, 1, alpha - 1, Infinity, line)
                       : -Search(other, depth - 1, 1, -Infinity, -(alpha - 1), line);
      LiftBall();
      alpha = std::max(alpha, scores[m]);
      if (depth == 1) OutOfBudget = false;  // the first depth is always finished
    }
    if (OutOfBudget) break;
    for (int m = 0; m < safe; ++m) root[m].Score = scores[m];
    // The best first for the next depth; equal scores keep their order (a move goes before
    // only moves that score less). An insertion sort: there are a few root moves.
    for (int i = 1; i < safe; ++i)
      for (int j = i; j > 0 && root[j].Score > root[j - 1].Score; --j) std::swap(root[j], root[j - 1]);
    result.Depth = depth;
    // A forced win, or a loss whatever the move: looking deeper changes nothing.
    if (root[0].Score >= Win - MaxPath || root[0].Score <= -(Win - MaxPath)) break;
  }

  // While the players can meet, any move within NearlyBest of the best is as good (the
  // sampling is coarser than that), and the tie-break picks one: the seed varies the match.
  // Alone, the best hugs the most walls, which fills the room without leaving holes; and so
  // among those as good while the two can meet, where the budget says so.
  const bool decided = root[0].Score >= Win - MaxPath || root[0].Score <= -(Win - MaxPath);
  const int least = Solo || decided ? root[0].Score : root[0].Score - NearlyBest;
  const bool hugging = Solo || budget.HugWalls;
  int best_hug = -1;
  for (int m = 0; m < safe && root[m].Score >= least; ++m) best_hug = std::max(best_hug, root[m].Hug);
  int ties = 0;
  int tied[5];
  for (int m = 0; m < safe && root[m].Score >= least; ++m)
    if (!hugging || root[m].Hug == best_hug) tied[ties++] = m;
  const int chosen = tied[ties > 1 ? tie_break(ties) : 0];

  result.Move = root[chosen].Move;
  if (Remembered) EndBestLines(player, result.Move, root[chosen].Next, !Solo);
  result.Safe = true;
  result.Score = root[chosen].Score;
  result.Visits = TerritoryVisits;
  return result;
}
