// The setting of the benchmarks: a platform with no presentation, the nine buffers, and ball
// lists laid the way moves lay them.
#pragma once
#include <cstdint>

// Registers a back end whose surface opens and whose hooks do nothing (no delays, no sound),
// opens the surface and allocates the buffers; once per process.
void PrepareBenchPlatform();
// Fixes the sizes, builds the backdrop and the sprite, and empties the ball list.
void UseSizes(int16_t arena_radius, int16_t ball_radius);
// Lays ball_count balls, the players alternating, each running a spiral of straight legs with
// right-angle turns from its starting place, as in a long match without collisions; leaves both
// players' frames and ViewAngles where their last moves put them.
void LayTrails(int16_t ball_count);
// True when both views and their z-buffers are byte for byte what the baseline draws.
bool RenderViewsMatchesBaseline();
