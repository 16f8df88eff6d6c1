// The game window: the surface shown through the DAC, scaled crisply with its 4:3 kept.
#pragma once
#include <chrono>
#include <cstdint>

using SteadyTime = std::chrono::steady_clock::time_point;

// Opens the video subsystem, the window "ZOLT 2", its renderer and texture; nullptr on success,
// else the cause in a few words (valid until the next call).
const char* WindowOpen();
// Destroys the window (the video subsystem stays until the program ends).
void WindowClose();
bool WindowIsOpen();
// Shows the surface now and notes the frame as presented. Only what changed since the last
// frame is converted and copied; a frame with no change is noted without drawing anything.
void WindowPresent();
// The earliest time the next frame may be shown: one refresh interval after the last one.
SteadyTime WindowNextPresentTime();
// True when the window needs a new frame: the surface changed, or the window was uncovered or resized.
bool WindowWantsFrame();
// How long the last presentation took (a short delay does not start one it cannot fit).
std::chrono::steady_clock::duration WindowPresentCost();
// The window has to be drawn again (it was exposed, resized or moved to another display).
void WindowNoteDamage(bool display_changed);
void WindowToggleFullscreen();
// Resizes the window to scale times the surface (benchmarks and tests); the next frame is whole.
void WindowSetScale(int scale);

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
