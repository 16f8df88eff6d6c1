// The look-ahead's move order in small arenas, where a round is short and decided by how deep
// the search sees: the moves that cut a line off before are tried first at the same depth.
#pragma once
#include "computer/head_motion.h"

// True when the sampled sphere is small enough (SmallArenaSamples points or fewer) for the order
// below to act; at the larger sizes the look-ahead keeps its fixed order.
bool SmallArena();
// Forgets the moves noted by earlier decisions; called at the start of each decision.
void ForgetCutoffMoves();
// Moves the moves noted at this ply (NoteCutoffMove) to the front of moves, most recent first,
// the rest keeping their order.
void OrderByCutoffMoves(HeadMove moves[], int count, int ply);
// Notes that move cut the search off at ply (beta reached).
void NoteCutoffMove(const HeadMove& move, int ply);
