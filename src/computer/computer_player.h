// The computer player: once per pass it chooses the next move of each player it steers, from
// the game's state as it stands, and changes none of that state.
#pragma once
#include <cstdint>

#include "computer/head_motion.h"

// What a decision came to, for the tools that measure the computer.
struct ComputerDecision {
  HeadMove Move;
  int Depth;       // moves of look-ahead finished (0 for the easy level)
  int64_t Visits;  // points the territory floods took
  int SafeMoves;   // moves that do not crash at once
};

// Readies the computer for a match at the chosen sizes (samples the sphere) and seeds each
// player's choices from ComputerSeed. Needs the match parameters.
void PrepareComputerPlayers();
// The next move of player at its level (ComputerLevels), from the state as it stands between
// two moves; deterministic for the same state, seed and earlier decisions.
ComputerDecision DecideComputerMove(uint8_t player);
// The computer's own memory back to its start: nothing sampled, nothing seeded.
void ResetComputerPlayer();
