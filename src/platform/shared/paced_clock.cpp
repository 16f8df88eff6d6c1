// The virtual clock of a recording or a replay, and the real time it is paced to.
#include "platform/shared/paced_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/ticker.h"

namespace {

constexpr int64_t Never = std::numeric_limits<int64_t>::max();
// Further behind than this, a tick wait starts afresh from now instead of hurrying to catch up
// (as the tick thread does).
constexpr int64_t LongestCatchUpUs = 4 * TickPeriodUs;

struct PacedClockState {
  bool On;
  bool Replays;
  int64_t NowUs;
  ScriptKeyList Keys;
  size_t NextKey;
  bool TickRunning;
  int64_t NextTickUs;
  PacedRealClock RealNowMs;
  // The real time (ms) at which the virtual time AnchorUs was due.
  double AnchorMs;
  int64_t AnchorUs;
  bool Waiting;
  int64_t WaitEndUs;  // Never for a key wait
  // A replay's scripted pause: the tick and every wait stand still, keys are dropped.
  bool ScriptPaused;
  int64_t ScriptPausedAtUs;
};

PacedClockState Paced;

int64_t NextKeyUs() { return Paced.NextKey < Paced.Keys.size() ? Paced.Keys[Paced.NextKey].TimeUs : Never; }
int64_t NextTickUs() { return Paced.TickRunning && !Paced.ScriptPaused ? Paced.NextTickUs : Never; }

// A replay's pause key, as zolt2-script takes it: pauses, or goes on with every time still to
// come (the tick, the end of the wait in progress) moved on by the length of the pause.
void TogglePause(int64_t& wait_end_us) {
  if (!Paced.ScriptPaused) {
    Paced.ScriptPaused = true;
    Paced.ScriptPausedAtUs = Paced.NowUs;
    return;
  }
  Paced.ScriptPaused = false;
  const int64_t paused_us = Paced.NowUs - Paced.ScriptPausedAtUs;
  if (wait_end_us != Never) wait_end_us += paused_us;
  if (Paced.TickRunning) Paced.NextTickUs += paused_us;
}

void DeliverKey(const ScriptKey& key, int64_t& wait_end_us) {
  if (key.Kind == ScriptKeyKind::Pause) return TogglePause(wait_end_us);
  // Paused, keys are not queued; a break ends the program at once, as nothing reads the keys.
  if (Paced.ScriptPaused) {
    if (key.Kind == ScriptKeyKind::Break) BreakExit();
    return;
  }
  // A key that finds the queue full is lost, as in zolt2-script.
  switch (key.Kind) {
    case ScriptKeyKind::Ordinary: EnqueueKey(key.Code); break;
    case ScriptKeyKind::Extended: EnqueueExtendedKey(key.Code); break;
    case ScriptKeyKind::Break: NoteBreak(); break;
    case ScriptKeyKind::Pause: break;
  }
}

double RealTimeOf(int64_t time_us) { return Paced.AnchorMs + static_cast<double>(time_us - Paced.AnchorUs) / 1000; }

void Anchor(double real_ms, int64_t time_us) {
  Paced.AnchorMs = real_ms;
  Paced.AnchorUs = time_us;
}

double StartWait(int64_t target_us) {
  Paced.Waiting = true;
  Paced.WaitEndUs = target_us;
  return RealTimeOf(target_us);
}

}  // namespace

void PacedClockStart(bool replay, ScriptKeyList keys, PacedRealClock real_now_ms) {
  Paced = PacedClockState{};
  Paced.On = true;
  Paced.Replays = replay;
  Paced.Keys = std::move(keys);
  Paced.RealNowMs = real_now_ms;
  Anchor(real_now_ms(), 0);
}

bool PacedClockOn() { return Paced.On; }
bool PacedClockReplays() { return Paced.Replays; }
int64_t PacedNowUs() { return Paced.NowUs; }

int64_t PacedRealNowUs() {
  const int64_t since_us = std::llround((Paced.RealNowMs() - Paced.AnchorMs) * 1000);
  return std::max(Paced.NowUs, Paced.AnchorUs + since_us);
}

double PacedDelayDeadline(int64_t target_us, double start_ms) {
  Anchor(start_ms, Paced.NowUs);
  return StartWait(target_us);
}

double PacedDeadline(int64_t target_us) {
  const double now_ms = Paced.RealNowMs();
  if ((now_ms - RealTimeOf(Paced.NowUs)) * 1000 > LongestCatchUpUs) Anchor(now_ms, Paced.NowUs);
  return StartWait(target_us);
}

void PacedKeyWaitStarts() {
  Paced.Waiting = true;
  Paced.WaitEndUs = Never;
}

int64_t PacedBreakTimeUs() {
  if (!Paced.Waiting) return Paced.NowUs;
  return std::clamp(PacedRealNowUs(), Paced.NowUs + 1, std::max(Paced.NowUs + 1, Paced.WaitEndUs));
}

void PacedAdvanceTo(int64_t target_us) {
  Paced.Waiting = false;
  for (;;) {
    const int64_t moment = std::min(NextKeyUs(), NextTickUs());
    // Paused, the wait does not end: only a key can go on, and with none left none will.
    if (Paced.ScriptPaused && moment == Never) {
      std::fputs("zolt2: the replay has no more keys, and the game is paused\n", stderr);
      Halt(3);
    }
    if (moment > target_us && !Paced.ScriptPaused) break;
    Paced.NowUs = moment;
    while (NextKeyUs() == moment) DeliverKey(Paced.Keys[Paced.NextKey++], target_us);
    if (NextTickUs() == moment) {
      Paced.NextTickUs += TickPeriodUs;
      DeliverTick();
    }
  }
  Paced.NowUs = std::max(Paced.NowUs, target_us);
}

void PacedTickStart() {
  Paced.TickRunning = true;
  Paced.NextTickUs = Paced.NowUs + TickPeriodUs;
}

void PacedTickStop() { Paced.TickRunning = false; }
bool PacedTickRunning() { return Paced.TickRunning; }
int64_t PacedNextTickUs() { return Paced.NextTickUs; }

bool PacedNextKeyUs(int64_t& time_us) {
  time_us = NextKeyUs();
  return time_us != Never;
}
