// One move of one player: the turn, the new ball, the collision test, the redraw and the click.
#pragma once
#include <cstdint>

void PlayerStep(uint8_t player);
// The collision test of PlayerStep: sets CrashState to player when ball BallCount lies closer
// than one ball diameter less one pixel to any older ball; leaves it alone otherwise.
void TestNewBall(uint8_t player);
