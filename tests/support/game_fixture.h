// Game state set up by hand, for the tests, benchmarks and tools that drive the game's parts
// directly instead of through the setup screen and the match.
#pragma once
#include <cstdint>

// A fresh start of the platform core and of the game's state, then the quiet back end
// registered (quiet_backend.h) and its surface opened. The buffers are AllocateBuffers' to take.
void OpenQuietSurface();
// Sets ArenaRadius, BallRadius and the match steps (SetMatchSteps), builds the backdrop and the
// sprite into cleared buffers over a cleared preview square, empties the ball list and puts both
// players on their round-start frames with their view angles. Needs the buffers and an open surface.
void UseSizes(int16_t arena_radius, int16_t ball_radius);
// One move of player p the way the match makes it, without the collision test and the redraw:
// the frame turns by (first, second, 0), the view is oriented, the ball laid at its front centre.
void LayMove(int p, double first, double second);
// Lays balls until there are ball_count, the players alternating, each running a spiral of
// straight legs with right-angle turns from its starting place, so that the trails wrap round
// the sphere and show on both sides of it in both views.
void LaySpiralTrails(int16_t ball_count);
