// A view drawn column by column: the colour of each pixel the balls won, kept in the depth
// maps' order, and its copy into the row-by-row view image.
#pragma once
#include <cstdint>

// The bright colours of the pixels won by balls in the view being drawn, pixel (x, y) at
// 250 * x + y; meaningful only where that view's depth map is not 0.
extern uint8_t ViewColours[62500];

// Columns [first_x, end_x) and rows [first_y, end_y) of a view; empty when either range is.
struct ViewBox {
  int FirstX, EndX, FirstY, EndY;
};

// Copies ViewColours into image (an image block) at every pixel of box whose depth in
// depth_map is not 0, 8 added where that depth is not above ArenaDepth's (the dim shades);
// leaves the other pixels as they are.
void CopyWonPixels(const uint8_t* depth_map, uint8_t* image, ViewBox box);
// ViewColours back to its start value, all 0.
void ResetViewColours();
