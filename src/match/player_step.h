// One move of one player: the turn, the new ball, the collision test, the redraw and the click.
#pragma once
#include <cstdint>

void PlayerStep(uint8_t player);
