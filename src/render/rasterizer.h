// Draws both players' views of the ball list through their z-buffers and shows them.
#pragma once

#include <cstdint>

// Where the views stand on the screen during a match: the top-left corner of player p's view.
constexpr int16_t ViewLeftX[2] = {20, 370};
constexpr int16_t ViewTopY = 20;

// Redraws ViewImage and ViewDepth of both players from the backdrop, the sprite tables and the
// ball list, then puts player p's view at (ViewLeftX[p], ViewTopY).
void RenderViews();
