// The scripted program's virtual clock, kept by a window or a page while it records or replays a
// game, with the real clock paced to it.
//
// A key script says when each key joins the queue on the virtual clock, where computing takes no
// time, a delay lasts exactly its time and the tick falls every 54925 us from one period after it
// starts. What a key does depends only on which of the game's reads takes it (a move's pass end,
// a screen's wait for a key, the flush at a round's start), so a recording must put every key
// before the read that took it in the window and after the read before that. Stamping real
// times cannot do that: a real delay overshoots, drawing the crash run-back takes real time but
// no virtual time, and a real tick can land while a move is computed, which shortens that pass
// by a tick. So while recording or replaying, the window runs on the virtual clock itself: each
// delay, tick wait and key wait moves it by the virtual rules, delivering the tick on the
// program's thread (there is no tick thread then), and the real waits only hold the game back
// until the real clock has caught up with the virtual time reached. A key is then recorded at
// the virtual time of the read that takes it: zolt2-script moves its clock to that same time
// before the same read, and no earlier read lies past it. A replay feeds the script's keys as
// the clock passes their times, as zolt2-script does.
#pragma once
#include <cstdint>

#include "platform/clock/script_key.h"

// The back end's real clock in milliseconds, standing still while the game is paused: the
// virtual clock is paced to it.
using PacedRealClock = double (*)();

// Starts the clock at 0 now; a replay's keys (ordered by time) fall due as it moves.
void PacedClockStart(bool replay, ScriptKeyList keys, PacedRealClock real_now_ms);
bool PacedClockOn();
// A replay of a recording cut off at end_us (-1: none) stops there: the clock moves no further
// than everything before end_us, and the hook set by PacedSetEndHook is called, which does not
// return (the back end shows that the recording ends there and waits for the player to leave).
void PacedClockEndAt(int64_t end_us);
void PacedSetEndHook(void (*at_end)());
// Whether a recording's key wait is on: the virtual clock stands still, the key's time to come.
bool PacedInKeyWait();
bool PacedClockReplays();
int64_t PacedNowUs();
// The virtual time the real clock has reached: for a key wait, which lasts as long on both.
int64_t PacedRealNowUs();

// When the real clock (in its milliseconds) reaches virtual time target_us, the end of a wait
// about to start. A delay counts from start_ms, now or where the back end's last delay ended.
double PacedDelayDeadline(int64_t target_us, double start_ms);
// A tick wait or a replay's key wait keeps the pace, catching up after a short stall and
// starting afresh from now after a long one.
double PacedDeadline(int64_t target_us);
// A key wait of a recording starts: it has no end known in advance.
void PacedKeyWaitStarts();
// Where a break that ends the game now falls: inside a wait, past the time reached and not past
// the wait's end, so that a replay ends at the same read; elsewhere at the time reached.
int64_t PacedBreakTimeUs();
// Moves the clock to target_us (ending any wait), handling what falls due on the way in time order: at each
// moment a replay's keys first, then the tick.
void PacedAdvanceTo(int64_t target_us);

void PacedTickStart();
void PacedTickStop();
bool PacedTickRunning();
int64_t PacedNextTickUs();
// A limit on a replay's clock from outside (an online match's horizon): the clock never moves
// past LimitUs(); where it would, WaitForMore() is called, which returns once the limit has moved
// on or a key was added (or ends the program). NoteKeyWait is called before WaitForMore when a
// key wait with the tick stopped has no key to come yet.
struct PacedGate {
  int64_t (*LimitUs)();
  void (*WaitForMore)();
  void (*NoteKeyWait)();
};
// Puts the clock under gate (nullptr: none).
void PacedSetGate(const PacedGate* gate);
const PacedGate* PacedClockGate();
// Adds a replay key after those the clock has (its time not before the last one's nor before now).
void PacedAddKey(const ScriptKey& key);
// An online match's pace, for a clock under a gate that runs at real pace: moves the virtual
// time the real clock has brought it to towards aim_us (where the match should stand now) by a
// quarter of the way at most, and by a tenth of the real time since the last steer (up to as
// much again when half a second behind or more); past limit_us (the game stands at the horizon)
// it starts from the clock's time. Once steered, no wait starts the pace afresh, neither after a
// stall nor at a delay: a wait past its time ends at once, so the game catches up.
void PacedSteer(int64_t aim_us, int64_t limit_us);

// Where a replay of a recording cut off ends; false for none.
bool PacedEndUs(int64_t& time_us);
// The time of a replay's next key; false when none is left.
bool PacedNextKeyUs(int64_t& time_us);
