// The window's events during a replay, by the replay's rule (replay_input.h): the game's keys of
// the keyboard and the pads dropped, Escape, a pad's Back and the break ending the replay, the
// window's own keys (full screen, pause, volume, help, the screenshot) still acting.
#pragma once

union SDL_Event;

// Acts on event by the rule during a replay; true when the game must not see it.
bool ReplayKeepsEvent(const SDL_Event& event);
