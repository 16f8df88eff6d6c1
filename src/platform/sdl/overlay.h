// What the window draws over the picture it presents: boxes, frames and lines of text in the
// built-in font, in the surface's own 640 x 480 coordinates and so scaled with it. The game's
// surface is never drawn into; with nothing shown the presentation is untouched.
#pragma once
#include <chrono>
#include <cstdint>
#include <string_view>

struct SDL_Renderer;

// The overlay's layers, each drawn over the one before.
enum class OverlayLayer : uint8_t { Pause, Help, Note };
constexpr int OverlayLayerCount = 3;

struct OverlayColour {
  uint8_t R, G, B, A;  // A 255 is opaque
};

// Empties layer and hides it.
void OverlayClear(OverlayLayer layer);
// Add to layer, drawn in the order added (left, top, width, height in surface pixels). A layer
// holds a fixed number of items; what does not fit is left out.
void OverlayAddBox(OverlayLayer layer, int x, int y, int width, int height, OverlayColour fill);
void OverlayAddFrame(OverlayLayer layer, int x, int y, int width, int height, OverlayColour colour);
// Text of printable ASCII, each character 8 x 8 pixels times magnify (at least 1), from (x, y).
void OverlayAddText(OverlayLayer layer, int x, int y, int magnify, OverlayColour colour, std::string_view text);
// The width of text drawn at magnify.
int OverlayTextWidth(std::string_view text, int magnify);

// Shows layer until hidden, or for duration from now only.
void OverlayShow(OverlayLayer layer);
void OverlayShowFor(OverlayLayer layer, std::chrono::milliseconds duration);
void OverlayHide(OverlayLayer layer);
bool OverlayShown(OverlayLayer layer);
// One short line centred in a box near the top of the picture, for duration from now, in
// place of any earlier note (a volume, a scale).
void OverlayNote(std::string_view text, std::chrono::milliseconds duration);

// For the window. Whether anything is on show at now.
bool OverlayVisible(std::chrono::steady_clock::time_point now);
// Whether what would be drawn at now differs from what was drawn last.
bool OverlayChanged(std::chrono::steady_clock::time_point now);
// When a layer shown for a while is next due to go, from now on; time_point::max() when none is.
std::chrono::steady_clock::time_point OverlayNextChange();
// Draws what is on show at now with renderer (whose logical size is the surface's) over the
// frame just drawn, and notes it as drawn. Draws nothing and sets nothing when nothing is shown.
void OverlayDraw(SDL_Renderer* renderer, std::chrono::steady_clock::time_point now);
// Hides and empties every layer (a fresh start, for tests).
void OverlayReset();
