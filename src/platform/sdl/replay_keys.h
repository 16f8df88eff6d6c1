// The keys a replay keeps from the game: every game key of the keyboard and the pads, Escape
// (and a pad's Back) ending the replay. The window's own keys (full screen, pause, volume, help,
// the screenshot) still act.
#pragma once

union SDL_Event;

// Acts on event if it is one of those keys during a replay; true when the game must not see it.
bool ReplayKeepsEvent(const SDL_Event& event);
