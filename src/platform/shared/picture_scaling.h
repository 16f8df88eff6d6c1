// The picture's place in a window of a given size and how it is scaled there, and the
// conversion of surface indices into the pixels of a scaled picture.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/shared/picture_change.h"

// The largest whole multiple of the surface that fits width x height, at least 1.
int WholeScaleFor(int width, int height);

// How the picture fills the window. Whole: whole multiples only, crisp, the rest black. Sharp:
// the largest 4:3 area, every surface pixel enlarged with nearest-neighbour to a whole multiple
// at least as large as the picture, then brought to its size with linear filtering, so pixels
// stay crisp and only their edges blend. Nearest: the largest 4:3 area, nearest-neighbour
// throughout (some pixels a row or column wider than others).
enum class ScaleMode : uint8_t { Whole, Sharp, Nearest };
constexpr int ScaleModeCount = 3;

// The mode for a window of width x height when none is chosen: sharp when the largest whole
// multiple would leave more than a fifth of its height unused, else whole.
ScaleMode DefaultScaleMode(int width, int height);
// The next mode in the order whole, sharp, nearest, whole.
ScaleMode NextScaleMode(ScaleMode mode);
// The lower-case name of a mode ("whole"), and the mode of a name; false for no mode's name.
std::string_view ScaleModeName(ScaleMode mode);
bool ScaleModeFromName(std::string_view name, ScaleMode& mode);

// Where the picture lies in a window of width x height pixels and how it is made. Prescale is
// the whole multiple each surface pixel is enlarged to first (whole: the picture's own
// multiple; nearest: 1, as nothing is blended).
struct PictureLayout {
  ScaleMode Mode;
  PixelArea Area;
  int Prescale;
};
PictureLayout LayoutPicture(ScaleMode mode, int width, int height);

// One pixel of the picture along one axis: surface pixel First, blended with its neighbour
// Second by Weight 256ths (0: First alone, and then Second is First).
struct AxisTap {
  uint16_t First, Second, Weight;
};
// The taps of the length picture pixels along an axis of source surface pixels: the picture
// pixel's centre sampled from the surface enlarged prescale times (nearest-neighbour), linearly
// between the two nearest enlarged pixels in sharp mode and the nearest one otherwise.
void MakeAxisTaps(ScaleMode mode, int source, int prescale, int length, AxisTap* taps);
// The picture pixels [begin, end) along an axis whose taps read any of the surface pixels
// first..last; taps come from MakeAxisTaps. Empty (begin == end) when none does.
struct TapSpan {
  int Begin, End;
};
TapSpan TappedSpan(const AxisTap* taps, int length, int first, int last);
// Converts part of the picture (in picture pixels) from the surface's indices through colours:
// each pixel the blend of the up to four surface pixels its column and row taps name, each
// 8-bit channel blended on its own. out is the part's top-left pixel, out_pitch bytes from row
// to row; scratch holds 2 * part.W pixels.
void ConvertTapped(const uint8_t* indices, const uint32_t* colours, const AxisTap* columns, const AxisTap* rows,
                   PixelArea part, uint8_t* out, int out_pitch, uint32_t* scratch);
