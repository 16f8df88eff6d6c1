// The virtual clock of the scripted program and the events that fall due as it moves.
#include "platform/script/virtual_clock.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/backend.h"
#include "platform/console.h"

namespace {

constexpr int64_t Never = std::numeric_limits<int64_t>::max();
// Polls in a row without the clock moving before the clock moves by itself.
constexpr int IdlePollLimit = 100000;

struct DueShot {
  int64_t TimeUs;
  size_t Index;
};

struct ClockState {
  int64_t NowUs;
  ScriptKeyList Keys;
  size_t NextKey;
  std::vector<DueShot> Shots;  // ordered by time
  size_t NextShot;
  ShotTaker TakeShot;
  int64_t UntilUs;
  bool TickRunning;
  int64_t NextTickUs;
  int IdlePolls;
  // While paused the tick and every wait stand still and keys are dropped; PausedAtUs is when
  // the pause began.
  bool Paused;
  int64_t PausedAtUs;
  void (*MoveWatcher)(int64_t now_us);
};

ClockState Clock;

int64_t NextKeyUs() { return Clock.NextKey < Clock.Keys.size() ? Clock.Keys[Clock.NextKey].TimeUs : Never; }
int64_t NextShotUs() { return Clock.NextShot < Clock.Shots.size() ? Clock.Shots[Clock.NextShot].TimeUs : Never; }
int64_t NextTickUs() { return Clock.TickRunning && !Clock.Paused ? Clock.NextTickUs : Never; }

void TakeNextShot() {
  const size_t index = Clock.Shots[Clock.NextShot].Index;
  ++Clock.NextShot;
  if (Clock.TakeShot != nullptr) Clock.TakeShot(index);
}

// The pause key: pauses, or goes on with every time still to come (the tick, the end of the
// wait in progress, at wait_end_us) moved on by the length of the pause.
void TogglePause(int64_t& wait_end_us) {
  if (!Clock.Paused) {
    Clock.Paused = true;
    Clock.PausedAtUs = Clock.NowUs;
    return;
  }
  Clock.Paused = false;
  const int64_t paused_us = Clock.NowUs - Clock.PausedAtUs;
  if (wait_end_us != Never) wait_end_us += paused_us;
  if (Clock.TickRunning) Clock.NextTickUs += paused_us;
}

void DeliverKey(ScriptKey key, int64_t& wait_end_us) {
  if (key.Kind == ScriptKeyKind::Pause) return TogglePause(wait_end_us);
  // Paused, keys are not queued; a break ends the program at once, as nothing reads the keys.
  if (Clock.Paused) {
    if (key.Kind == ScriptKeyKind::Break) BreakExit();
    return;
  }
  // A key that finds the queue full is lost, as on the PC.
  switch (key.Kind) {
    case ScriptKeyKind::Ordinary: EnqueueKey(key.Code); break;
    case ScriptKeyKind::Extended: EnqueueExtendedKey(key.Code); break;
    case ScriptKeyKind::Break: NoteBreak(); break;
    case ScriptKeyKind::Pause: break;
  }
}

}  // namespace

void StartClock(ScriptKeyList keys, const std::vector<int64_t>& shot_times_us,
                int64_t until_us, ShotTaker take_shot) {
  void (*watcher)(int64_t) = Clock.MoveWatcher;
  Clock = ClockState{};
  Clock.MoveWatcher = watcher;
  Clock.Keys = std::move(keys);
  for (size_t i = 0; i < shot_times_us.size(); ++i) Clock.Shots.push_back({shot_times_us[i], i});
  std::stable_sort(Clock.Shots.begin(), Clock.Shots.end(),
                   [](const DueShot& a, const DueShot& b) { return a.TimeUs < b.TimeUs; });
  Clock.TakeShot = take_shot;
  Clock.UntilUs = until_us < 0 ? Never : until_us;
  while (NextShotUs() <= 0) TakeNextShot();
}

int64_t ClockNowUs() { return Clock.NowUs; }

void SetClockMoveWatcher(void (*watcher)(int64_t now_us)) { Clock.MoveWatcher = watcher; }

void AdvanceClockTo(int64_t time_us) {
  Clock.IdlePolls = 0;
  if (time_us > Clock.NowUs && Clock.MoveWatcher != nullptr) Clock.MoveWatcher(Clock.NowUs);
  for (;;) {
    const int64_t moment = std::min({NextShotUs(), Clock.UntilUs, NextKeyUs(), NextTickUs()});
    // Paused, the wait does not end: only a key can go on, and with none left none will.
    if (Clock.Paused && moment == Never) Halt(3);
    if (moment > time_us && !Clock.Paused) break;
    if (NextShotUs() == moment) {
      TakeNextShot();
      continue;
    }
    Clock.NowUs = moment;
    if (Clock.UntilUs == moment) Halt(4);
    while (NextKeyUs() == moment) DeliverKey(Clock.Keys[Clock.NextKey++], time_us);
    if (NextTickUs() == moment) {
      Clock.NextTickUs += TickPeriodUs;
      DeliverTick();
    }
  }
  Clock.NowUs = std::max(Clock.NowUs, time_us);
}

void StartClockTick() {
  Clock.TickRunning = true;
  Clock.NextTickUs = Clock.NowUs + TickPeriodUs;
}

void StopClockTick() { Clock.TickRunning = false; }

void AdvanceClockToTick() {
  if (Clock.TickRunning) AdvanceClockTo(Clock.NextTickUs);
}

void AdvanceClockToKey() {
  if (Clock.NextKey >= Clock.Keys.size()) Halt(3);
  AdvanceClockTo(NextKeyUs());
}

void NoteIdlePoll() {
  if (++Clock.IdlePolls < IdlePollLimit) return;
  const int64_t next = std::min(NextKeyUs(), NextTickUs());
  if (next == Never) Halt(3);
  AdvanceClockTo(next);
}

void TakeRemainingShots() {
  while (Clock.NextShot < Clock.Shots.size()) TakeNextShot();
}
