// The periodic tick of the desktop: a thread that calls a function every TickPeriod.
#pragma once
#include "platform/ticker.h"

// Starts the thread: on_tick runs on it once per period, the first one period from now.
// Must not be running already.
void TickThreadStart(void (*on_tick)());
// Stops the thread and waits for it: no call of on_tick is in progress or will follow.
// Does nothing when not running; never to be called from on_tick.
void TickThreadStop();
