// The computer player: once per pass it chooses the next move of each player it steers, from
// the game's state as it stands, and changes none of that state.
#pragma once
#include <cstdint>

#include "computer/easy_level.h"
#include "computer/head_motion.h"

// What a decision came to, for the tools that measure the computer.
struct ComputerDecision {
  HeadMove Move;
  int Depth;       // moves of look-ahead finished (0 for the easy level)
  int64_t Visits;  // points the territory floods took
  int SafeMoves;   // moves that do not crash at once
  EasyNotes Easy;  // what the easy level saw and where it slipped
};

// A decider in place of the levels for one player: set only by the tools that measure the
// computer (the strength tool's frozen opponent). Both null, the levels decide, at start.
struct ComputerStandIn {
  void (*Prepare)();                            // at the match start, after the computer's own
  ComputerDecision (*Decide)(uint8_t player);  // for each of that player's moves
};
extern ComputerStandIn ComputerStandIns[2];

// Readies the computer for a match at the chosen sizes (samples the sphere) and seeds each
// player's choices from ComputerSeed. Needs the match parameters.
void PrepareComputerPlayers();
// The next move of player at its level (ComputerLevels), from the state as it stands between
// two moves; deterministic for the same state, seed and earlier decisions.
ComputerDecision DecideComputerMove(uint8_t player);
// The computer's own memory back to its start: nothing sampled, nothing seeded, no stand-ins.
void ResetComputerPlayer();
