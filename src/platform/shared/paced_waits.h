// The game's waits on the paced virtual clock (paced_clock.h), the same for a window and a page:
// each moves the virtual clock by zolt2-script's rules, and the back end's real wait only holds
// the game back until the real clock has caught up with the virtual time reached.
#pragma once
#include <cstdint>

// The back end's real wait: keeps its window or page alive (events, frames) until its paced
// real clock (PacedRealClock) reaches deadline_ms.
using PacedRealWait = void (*)(double deadline_ms);

// A delay of delay_ms counted from start_ms on the real clock (now, or where the back end's last
// delay ended); returns the real deadline it waited for.
double PacedDelay(uint16_t delay_ms, double start_ms, PacedRealWait wait_until);
// Waits for the next tick on the virtual clock, which delivers it; nothing if the tick is stopped.
void PacedWaitForTick(PacedRealWait wait_until);
// A replay's key wait lasts until the next key of the script is due; when none is left, the
// replay ends as zolt2-script does (status 3, with a message). Under a gate (an online match)
// none left is no end: the clock moves with the gate's limit until a key comes.
void ReplayWaitForKey(PacedRealWait wait_until);
// A key wait: a replay's as above; a recording's waits for a key on the real clock with
// wait_for_press (which returns once KeyPressed() is true) and lasts as long on the virtual one.
void PacedWaitForKey(PacedRealWait wait_until, void (*wait_for_press)());
