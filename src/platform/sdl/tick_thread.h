// The periodic tick of the desktop: a thread that calls a function every TickPeriod.
#pragma once
#include "platform/ticker.h"

// Starts the thread: on_tick runs on it once per period, the first one period from now.
// Must not be running already.
void TickThreadStart(void (*on_tick)());
// Stops the thread and waits for it: no call of on_tick is in progress or will follow.
// Does nothing when not running; never to be called from on_tick.
void TickThreadStop();
// Holds the tick from now on (a call in progress still ends) until TickThreadResume, which
// moves every later tick on by the time it was held: the tick due next comes as long after the
// resume as it was due after the hold. Either does nothing when it changes nothing.
void TickThreadHold();
void TickThreadResume();
