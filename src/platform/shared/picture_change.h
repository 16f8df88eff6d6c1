// The surface as 32-bit pixels, for a window's texture and a page's canvas alike: the colours of
// the DAC in a screen's channel layout, the part that changed since the last picture, and the
// conversion of a part into pixels.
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

// Where the 8-bit channels lie in a screen's 32-bit pixel: the shifts of red, green and blue,
// and the bits set in every pixel (an opaque alpha channel; 0 for a format without one).
struct ChannelLayout {
  int RedShift, GreenShift, BlueShift;
  uint32_t Opaque;
};
// A canvas's pixels: the bytes red, green, blue, alpha in memory order (little-endian).
constexpr ChannelLayout RgbaBytes{0, 8, 16, 0xFF000000u};
// The 256 colours of the 6-bit DAC (768 bytes), each widened to 8 bits with exact rounding
// (WidenDacValue), as pixels of layout.
void BuildColourTable(const uint8_t* dac, ChannelLayout layout, uint32_t* colours);

// What a screen shows: the surface indices and the DAC its pixels were converted from, and the
// colours of that DAC. Nothing is shown while Valid is false.
struct ShownPicture {
  bool Valid;
  uint8_t Pixels[ScreenWidth * ScreenHeight];
  uint8_t Dac[256 * 3];
  uint32_t Colours[256];
};
// The part of the surface (pixels, through dac) that the next picture has to convert: all of it
// when nothing is shown or the DAC changed, which rebuilds the colours in layout; else what
// changed since the picture shown.
SurfaceRect PictureChange(ShownPicture& shown, const uint8_t* pixels, const uint8_t* dac, ChannelLayout layout);
// Notes rect of pixels as converted and shown.
void NoteRectShown(ShownPicture& shown, const uint8_t* pixels, SurfaceRect rect);
