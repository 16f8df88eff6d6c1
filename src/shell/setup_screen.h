// The setup screen: title, palette, buffers, and the choice of arena and ball sizes.
#pragma once
#include "platform/ticker.h"

// Handler of the timer tick in place before the program installed its own.
extern TickHandler SavedTickHandler;
// SavedTickHandler back to its start value, none.
void ResetSetupScreen();

// Returns only after Enter, with all nine buffers allocated, the sizes and the match parameters
// set and TimerTick installed. Escape ends the program through the exit screen, status 0.
void SetupScreen();
