// The periodic timer tick, 1193182 / 65536 Hz (about 18.2065 per second).
#pragma once

using TickHandler = void (*)();

// The handler in place now; before the program installs one, the system's own (it does nothing).
TickHandler GetTickHandler();
// Installs handler; it is called once per tick, asynchronously, until replaced. Once replaced,
// the previous handler is never called again (a call in progress has finished on return).
void SetTickHandler(TickHandler handler);
// Blocks until the next tick has been delivered to the installed handler, keeping the display
// alive meanwhile. Returns at once if no tick is running.
void WaitForTick();
