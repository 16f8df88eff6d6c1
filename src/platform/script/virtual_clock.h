// The virtual clock of the scripted program: microseconds that move only when the program waits,
// and the scripted keys, ticks, pictures and end time that fall due as it moves.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/clock/script_key.h"
#include "platform/ticker.h"

using ShotTaker = void (*)(size_t shot_index);

// Sets the clock to 0 with the script's keys (ordered by time; taken over, not copied), the
// picture times (any order; take_shot gets the index into shot_times_us) and the end time
// (negative for none). Pictures due at time 0 show the surface before anything is drawn and are
// taken here.
void StartClock(ScriptKeyList keys, const std::vector<int64_t>& shot_times_us,
                int64_t until_us, ShotTaker take_shot);
// A recording cut off ends at end_us (negative: none): when the clock comes to it (before its
// keys, which the recording may not hold whole), the run says so on stderr and ends with status
// 5. Keys run out before it, the clock moves on to it.
void SetClockRecordingEnd(int64_t end_us);
int64_t ClockNowUs();
// Called with the time whenever the clock is about to move on from it (nullptr: nobody).
void SetClockMoveWatcher(void (*watcher)(int64_t now_us));
// Moves the clock forward to time_us, handling what falls due on the way in time order: at
// each moment pictures first (they show what was drawn before it), then the end time (status 4),
// then keys, then the tick.
void AdvanceClockTo(int64_t time_us);
// The tick source: the first tick one period after the start, then one every period.
void StartClockTick();
void StopClockTick();
// Moves to the next tick, which is delivered before returning; nothing if the tick is stopped.
void AdvanceClockToTick();
// Moves to the next scripted key; when none is left the program ends with status 3.
void AdvanceClockToKey();
// A poll that found nothing; a program that polls on and on without waiting would never see
// time move, so after many such polls the clock moves on to the next key or tick.
void NoteIdlePoll();
// Takes the pictures not taken yet, in time order (the program ends before their time).
void TakeRemainingShots();

// A limit on the clock from outside (an online match's horizon): the clock never moves past
// LimitUs(); where it would, WaitForMore() is called, which returns once the limit has moved on
// or a key was added (or ends the program).
struct ClockGate {
  int64_t (*LimitUs)();
  void (*WaitForMore)();
  // Called before WaitForMore when the program waits for a key with the tick stopped: nothing
  // but a key can move it on.
  void (*NoteKeyWait)();
};
// Puts the clock under gate (nullptr: none). With a gate, running out of keys is no end: more
// may come.
void SetClockGate(const ClockGate* gate);
// Adds a key after those the clock has (its time not before the last one's nor before now).
void AddClockKey(const ScriptKey& key);
