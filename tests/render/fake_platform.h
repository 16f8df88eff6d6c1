// An in-process platform for the rendering tests: a surface that opens, and hooks that do nothing.
#pragma once
#include <cstdint>
#include <vector>

// Registers the fake back end and opens the surface (once per process).
void OpenFakeSurface();
// Opens the surface and allocates the nine buffers (once per process; given back at exit).
void PrepareBuffers();
// Sets ArenaRadius and builds the backdrop into zero-filled buffers with the header written.
void MakeArena(int16_t arena_radius);
// Sets BallRadius and builds the sprite into zero-filled tables over a cleared preview square.
void MakeBallSprite(int16_t ball_radius);
// The delays asked for since the last ClearDelayLog, with DAC register 0 as it stood at each.
struct DelayRecord {
  uint16_t DelayMs;
  uint8_t Red, Green, Blue;
};
const std::vector<DelayRecord>& DelayLog();
void ClearDelayLog();
