// The gamepads on SDL's game controller API: hot-plugging, one pad per player, keys into the queue.
#pragma once
#include <cstdint>

union SDL_Event;

// Starts SDL's game controller subsystem; on failure writes one line on stderr and the game plays
// without pads. Pads already connected arrive as device-added events. After SDL_Init.
void PadsInit();
// Takes one event if it is a pad's (connected, removed, button, axis): opens or closes the pad,
// or queues its player's keys. Returns false for any other event. Program's thread only.
bool PadsTakeEvent(const SDL_Event& event);
// Queues the repeats of held directions that have fallen due by now_ms (SDL ticks).
void PadsTakeRepeats(uint32_t now_ms);
// Milliseconds from now_ms until a held direction next repeats; UINT32_MAX when none is held.
uint32_t PadsRepeatWaitMs(uint32_t now_ms);
// Closes every open pad and frees both slots; before SDL_Quit.
void PadsClose();
