// The window's arithmetic, free of SDL: which part of the surface changed, where the surface
// lies in a window of a given size, and the conversion of surface indices into texture pixels.
#pragma once
#include <cstdint>

#include "platform/graphics.h"

// A rectangle of the surface, both corners inclusive; empty when X2 < X1.
struct SurfaceRect {
  int X1, Y1, X2, Y2;
};
// The smallest rectangle holding every pixel where now and shown differ (640 x 480 each);
// columns are widened to whole groups of eight.
SurfaceRect ChangedRect(const uint8_t* now, const uint8_t* shown);
// Converts rect of the surface indices through colours into 32-bit pixels at out (the pixel of
// the rect's top-left corner), each surface pixel as a block of scale x scale (scale >= 1),
// out_pitch bytes from row to row.
void ConvertRect(const uint8_t* indices, const uint32_t* colours, SurfaceRect rect, int scale, uint8_t* out,
                 int out_pitch);

// A rectangle of pixels: left, top, width, height.
struct PixelArea {
  int X, Y, W, H;
};
// Where rect of the surface lies in a texture of scale times the surface.
PixelArea ScaledArea(SurfaceRect rect, int scale);
// The largest whole multiple of the surface that fits width x height, at least 1.
int WholeScaleFor(int width, int height);
