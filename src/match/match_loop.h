// The match: strict alternation of the players' moves, paced by the timer tick.
#pragma once
#include <atomic>
#include <cstdint>

// Ticks since the current pass began, 0..10000; shared with the tick handler.
extern std::atomic<int16_t> TickCount;

// The tick handler: one increment of TickCount, which stops at 10000.
void TimerTick();
// Plays the match: the players move in turn, player 1 first, one move per StepTicks ticks; keys
// are read between moves; a crash runs the wreck colour back along the trail, scores for the
// other player and starts a new round. Needs the setup screen's parameters, both scores 0 and
// TimerTick installed. Returns after Escape or after the round start that shows a score above
// 98; keys not read stay queued.
void RunMatch();
// TickCount back to its start value, 0.
void ResetMatchLoop();
