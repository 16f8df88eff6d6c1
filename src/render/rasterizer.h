// Draws both players' views of the ball list through their z-buffers and shows them.
#pragma once

// Redraws ViewImage and ViewDepth of both players from the backdrop, the sprite tables and the
// ball list, then puts player 1's view at (20, 20) and player 2's at (370, 20).
void RenderViews();
