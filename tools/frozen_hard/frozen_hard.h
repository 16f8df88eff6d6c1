// Today's hard level, frozen: a fixed opponent against which tools/computer_strength measures
// the computer player as it changes. Not linked into the game.
#pragma once
#include <cstdint>

#include "computer/computer_player.h"

namespace frozen_hard {

// Samples the sphere for the match's sizes and seeds both players' tie-breaks from ComputerSeed,
// as the hard level did.
void PrepareFrozenHard();
// The frozen hard level's move for player from the game's state as it stands; changes none of it.
ComputerDecision DecideFrozenHard(uint8_t player);

}  // namespace frozen_hard
