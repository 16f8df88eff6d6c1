// The match: strict alternation of the players' moves, paced by the timer tick.
#pragma once
#include <atomic>
#include <cstdint>

// Ticks since the current pass began, 0..10000; shared with the tick handler.
extern std::atomic<int16_t> TickCount;

// The tick handler: one capped increment of TickCount.
void TimerTick();
// Plays the match until Escape or until a score passes 98.
void RunMatch();
// TickCount back to its start value, 0.
void ResetMatchLoop();
