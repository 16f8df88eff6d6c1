// The game window: the surface shown through the DAC, scaled to the window in one of the scale
// modes with its 4:3 kept.
#pragma once
#include <chrono>
#include <cstdint>

#include "platform/shared/picture_scaling.h"

using SteadyTime = std::chrono::steady_clock::time_point;

// Opens the video subsystem, the window "ZOLT 2", its renderer and texture, in full screen when
// the settings say so; nullptr on success, else the cause in a few words (valid until the next call).
const char* WindowOpen();
// Destroys the window (the video subsystem stays until the program ends).
void WindowClose();
bool WindowIsOpen();
// Shows the surface now and notes the frame as presented. Only what changed since the last
// frame is converted and copied; a frame with no change is noted without drawing anything.
void WindowPresent();
// The earliest time the next frame may be shown: one refresh interval after the last one.
SteadyTime WindowNextPresentTime();
// True when the window needs a new frame: the surface or the overlay changed, or the window was
// uncovered or resized.
bool WindowWantsFrame();
// How long the last presentation took (a short delay does not start one it cannot fit).
std::chrono::steady_clock::duration WindowPresentCost();
// The window has to be drawn again (it was exposed, resized or moved to another display).
void WindowNoteDamage(bool display_changed);
// Asks for full screen or a window; full screen only where a window manager can grant it.
void WindowToggleFullscreen();
bool WindowIsFullscreen();
// Resizes the window to width x height (benchmarks); the next frame is whole.
void WindowSetSize(int width, int height);
// Chooses how the picture fills the window from now on (benchmarks and tests). The window opens
// in the mode of the scale setting; at auto each size of the window takes its default mode
// (DefaultScaleMode).
void WindowChooseScaleMode(ScaleMode mode);
// The scale key: chooses the mode after the one shown, names it briefly over the picture and
// keeps it in the settings.
void WindowNextScaleMode();

