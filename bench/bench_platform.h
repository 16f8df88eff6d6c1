// The setting of the benchmarks: a platform with no presentation, the nine buffers, and ball
// lists laid the way moves lay them.
#pragma once
#include <cstdint>

// Registers a back end whose surface opens and whose hooks do nothing (no delays, no sound),
// opens the surface and allocates the buffers; once per process.
void PrepareBenchPlatform();
// Prepares the platform, then fixes the sizes, builds the backdrop and the sprite, and empties
// the ball list (UseSizes of the game fixture); balls are laid with LaySpiralTrails.
void UseBenchSizes(int16_t arena_radius, int16_t ball_radius);
// True when both views and their z-buffers are byte for byte what the baseline draws.
bool RenderViewsMatchesBaseline();
