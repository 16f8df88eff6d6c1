// A view drawn column by column: the colour of each pixel the balls won, kept in the depth
// maps' order, and its copy into the row-by-row view image.
#pragma once
#include <cstdint>

// The bright colours of the pixels won by balls in the view being drawn, pixel (x, y) at
// 250 * x + y; meaningful only where that view's depth map is not 0.
extern uint8_t ViewColours[62500];

// The same on the 128-bit path, as one 16-bit key a pixel: depth << 8 | 0x80 | bright colour
// where a ball won the pixel (the colour below 128), and a depth of 0 (the key 0 or 0x80) where
// none did. The greater key is the nearer ball; a ball's own keys, with bit 7 clear, lose to a
// key of the same depth that is there. Outside the box of the view being drawn every key is 0
// or 0x80.
extern uint16_t ViewKeys[62500];

// Columns [first_x, end_x) and rows [first_y, end_y) of a view; empty when either range is.
struct ViewBox {
  int FirstX, EndX, FirstY, EndY;
};

// Copies ViewColours into image (an image block) at every pixel of box whose depth in
// depth_map is not 0, 8 added where that depth is not above ArenaDepth's (the dim shades);
// leaves the other pixels as they are.
void CopyWonPixels(const uint8_t* depth_map, uint8_t* image, ViewBox box);
// Copies the keys' colours into image as CopyWonPixels does, writes their depths into depth_map
// within box (which must be 0 elsewhere), and sets the keys of box back to 0.
void CopyWonKeys(uint8_t* depth_map, uint8_t* image, ViewBox box);
// ViewColours and ViewKeys back to their start value, all 0.
void ResetViewColours();
