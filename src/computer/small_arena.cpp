// Killer moves for the look-ahead in small arenas.
#include "computer/small_arena.h"

#include "computer/sample_grid.h"

namespace {

// 50 / 12 samples 252 points, the next sizes up (55 / 12, 50 / 11) about 300; the starting
// sizes 2744. Only the smallest few arenas with the largest balls order their moves.
constexpr int SmallArenaSamples = 320;
constexpr int MaxPly = 64;

// Two moves a ply, the newest first, and whether each is set.
HeadMove Killer[MaxPly][2];
bool Noted[MaxPly][2];

}  // namespace

bool SmallArena() { return SampleCount > 0 && SampleCount <= SmallArenaSamples; }

void ForgetCutoffMoves() {
  for (auto& row : Noted) row[0] = row[1] = false;
}

void OrderByCutoffMoves(HeadMove moves[], int count, int ply) {
  if (ply >= MaxPly) return;
  int front = 0;
  for (int k = 0; k < 2; ++k)
    if (Noted[ply][k] && BringMoveTo(moves, front, count, Killer[ply][k])) ++front;
}

void NoteCutoffMove(const HeadMove& move, int ply) {
  if (ply >= MaxPly) return;
  if (Noted[ply][0] && SameMove(Killer[ply][0], move)) return;
  Killer[ply][1] = Killer[ply][0];
  Noted[ply][1] = Noted[ply][0];
  Killer[ply][0] = move;
  Noted[ply][0] = true;
}
