// The periodic timer tick, 1193182 / 65536 Hz (about 18.2065 per second).
#pragma once
#include <chrono>
#include <cstdint>
#include <ratio>

// The tick's period: 65536 cycles of the PC timer's 1193182 Hz clock, about 54.9254 ms.
using TickPeriod = std::chrono::duration<int64_t, std::ratio<65536, 1193182>>;
// The same in whole microseconds, rounded to nearest (54925): the virtual clock's period.
constexpr int64_t TickPeriodUs = std::chrono::round<std::chrono::microseconds>(TickPeriod(1)).count();

using TickHandler = void (*)();

// The handler in place now; before the program installs one, the system's own (it does nothing).
TickHandler GetTickHandler();
// Installs handler; it is called once per tick, asynchronously, until replaced. Once replaced,
// the previous handler is never called again (a call in progress has finished on return).
void SetTickHandler(TickHandler handler);
// Blocks until the next tick has been delivered to the installed handler, keeping the display
// alive meanwhile. Returns at once if no tick is running.
void WaitForTick();
