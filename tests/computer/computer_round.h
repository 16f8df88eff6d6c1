// A round of the computer players' tests set up by hand: the quiet surface, the sizes, both
// players straight ahead and no warp, the round playing, and the computer prepared from the seed.
#pragma once
#include <cstdint>

#include "computer/computer_choice.h"
#include "computer/computer_player.h"
#include "game_fixture.h"
#include "match/player_step.h"
#include "state/game_state.h"

inline void StartComputerRound(int16_t arena, int16_t ball, uint64_t seed) {
  OpenQuietSurface();
  AllocateBuffers();
  UseSizes(arena, ball);
  for (int p = 0; p < 2; ++p) {
    Motion[p] = {StepAngle, 0.0};
    WarpRequest[p] = false;
  }
  CrashState = Playing;
  ComputerSeed = seed;
  PrepareComputerPlayers();
}
