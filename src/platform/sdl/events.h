// The window's events: keys into the key queue, breaks, closing, damage, and the wake-ups of the
// tick and signal threads.
#pragma once
#include <cstdint>

#include "platform/sdl/window.h"

union SDL_Event;

// Registers the wake-up event of the other threads and starts the gamepads; after SDL's event
// subsystem has started.
void EventsInit();
// Closes the gamepads; before SDL_Quit.
void EventsClose();
// Takes one event: keys and pads into the key queue, breaks, closing, damage. Program's thread only.
void EventsTake(const SDL_Event& event);
// Takes every event that has arrived, and acts on signals received. Program's thread only.
void EventsPump();
// Sleeps until an event arrives or until wake (at most a second; a signal wakes it at once
// through an event), then takes the events. Program's thread only.
void EventsWait(SteadyTime wake);
// Whether EventsWait waits on the window system's connection, and so on the online seat's
// connection to the server too (OnlineSeatWaitFd); else it waits on SDL's events alone.
bool EventsWaitOnDescriptors();
// Wakes the program's thread from a wait; from any other thread.
void EventsWake();
// Counts one tick and wakes the program's thread; from the tick thread.
void EventsNoteTick();
// Ticks counted so far.
uint64_t EventsTickCount();
