// The virtual clock of a recording or a replay, and the real time it is paced to.
#include "platform/clock/paced_clock.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/clock/script_schedule.h"
#include "platform/ticker.h"

namespace {

// Further behind than this, a tick wait starts afresh from now instead of hurrying to catch up
// (as the tick thread does).
constexpr int64_t LongestCatchUpUs = 4 * TickPeriodUs;
// An online pace is steered by a tenth of the real time at most (a tenth faster or slower) while
// near its aim, and up to twice the pace from this far behind.
constexpr double SteerShare = 0.1;
constexpr int64_t FarBehindUs = 500000;

struct PacedClockState {
  bool On;
  bool Replays;
  // The virtual time now, a replay's keys (none while recording) and the tick; a replay's
  // scripted pause stands everything still, as in zolt2-script.
  ScriptSchedule Due;
  PacedRealClock RealNowMs;
  // The real time (ms) at which the virtual time AnchorUs was due.
  double AnchorMs;
  int64_t AnchorUs;
  bool Waiting;
  int64_t WaitEndUs;  // NeverUs for a key wait
  int64_t EndUs;      // where a replay of a cut recording stops; NeverUs for none
  void (*AtEnd)();
  const PacedGate* Gate;
  bool Steered;       // an online pace: the anchor follows PacedSteer alone
  double SteeredMs;   // the real time of the last steer
};

PacedClockState Paced;

int64_t NextKeyUs() { return ScheduleNextKeyUs(Paced.Due); }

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
  Paced.Due.Keys = std::move(keys);
  Paced.RealNowMs = real_now_ms;
  Paced.EndUs = NeverUs;
  Anchor(real_now_ms(), 0);
}

void PacedClockEndAt(int64_t end_us) { Paced.EndUs = end_us < 0 ? NeverUs : end_us; }

void PacedSetEndHook(void (*at_end)()) { Paced.AtEnd = at_end; }

bool PacedInKeyWait() { return Paced.Waiting && Paced.WaitEndUs == NeverUs; }

bool PacedClockOn() { return Paced.On; }
bool PacedClockReplays() { return Paced.Replays; }
int64_t PacedNowUs() { return Paced.Due.NowUs; }

int64_t PacedRealNowUs() {
  const int64_t since_us = std::llround((Paced.RealNowMs() - Paced.AnchorMs) * 1000);
  return std::max(Paced.Due.NowUs, Paced.AnchorUs + since_us);
}

double PacedDelayDeadline(int64_t target_us, double start_ms) {
  if (!Paced.Steered) Anchor(start_ms, Paced.Due.NowUs);
  return StartWait(target_us);
}

double PacedDeadline(int64_t target_us) {
  const double now_ms = Paced.RealNowMs();
  if (!Paced.Steered && (now_ms - RealTimeOf(Paced.Due.NowUs)) * 1000 > LongestCatchUpUs) Anchor(now_ms, Paced.Due.NowUs);
  return StartWait(target_us);
}

void PacedKeyWaitStarts() {
  Paced.Waiting = true;
  Paced.WaitEndUs = NeverUs;
}

int64_t PacedBreakTimeUs() {
  if (!Paced.Waiting) return Paced.Due.NowUs;
  return std::clamp(PacedRealNowUs(), Paced.Due.NowUs + 1, std::max(Paced.Due.NowUs + 1, Paced.WaitEndUs));
}

namespace {

void AdvanceUngatedTo(int64_t target_us) {
  // The recording holds everything before its end, and nothing of the end itself (keys may have
  // been taken at that time after its last whole line), as zolt2-script stops there.
  const bool ends = target_us >= Paced.EndUs;
  if (ends) target_us = Paced.EndUs - 1;
  ScheduleAdvanceTo(Paced.Due, target_us, nullptr, "zolt2: the replay has no more keys, and the game is paused\n");
  if (ends && Paced.AtEnd != nullptr) Paced.AtEnd();
}

}  // namespace

void PacedAdvanceTo(int64_t target_us) {
  Paced.Waiting = false;
  if (Paced.Gate == nullptr) return AdvanceUngatedTo(target_us);
  // Under a gate the clock moves up to its limit, waits for the limit to move on, and so on.
  for (;;) {
    const int64_t step = std::min(target_us, Paced.Gate->LimitUs());
    if (step > Paced.Due.NowUs || (step == Paced.Due.NowUs && NextKeyUs() == step)) AdvanceUngatedTo(step);
    if (step >= target_us) return;
    Paced.Gate->WaitForMore();
  }
}

void PacedSetGate(const PacedGate* gate) { Paced.Gate = gate; }
const PacedGate* PacedClockGate() { return Paced.Gate; }

void PacedAddKey(const ScriptKey& key) { Paced.Due.Keys.push_back(key); }

void PacedSteer(int64_t aim_us, int64_t limit_us) {
  const double now_ms = Paced.RealNowMs();
  const double since_ms = Paced.Steered ? std::max(0.0, now_ms - Paced.SteeredMs) : 0.0;
  Paced.Steered = true;
  Paced.SteeredMs = now_ms;
  int64_t real_us = Paced.AnchorUs + std::llround((now_ms - Paced.AnchorMs) * 1000);
  if (real_us > limit_us) {
    // The game stands at the horizon: its pace goes on from where it stands.
    real_us = Paced.Due.NowUs;
  } else {
    // The further behind, the faster it catches up: a tenth faster near the aim, up to twice the
    // pace from half a second behind, so that every frame is still shown (and a page yields).
    const int64_t behind_us = aim_us - real_us;
    const double faster = std::clamp(static_cast<double>(behind_us) / FarBehindUs, SteerShare, 1.0);
    const int64_t most_up_us = std::llround(since_ms * 1000 * faster);
    const int64_t most_down_us = std::llround(since_ms * 1000 * SteerShare);
    real_us += std::clamp(behind_us / 4, -most_down_us, most_up_us);
  }
  Anchor(now_ms, real_us);
}

void PacedTickStart() { ScheduleTickStart(Paced.Due); }

void PacedTickStop() { Paced.Due.TickRunning = false; }
bool PacedTickRunning() { return Paced.Due.TickRunning; }
int64_t PacedNextTickUs() { return Paced.Due.NextTickUs; }

bool PacedNextKeyUs(int64_t& time_us) {
  time_us = NextKeyUs();
  return time_us != NeverUs;
}

bool PacedEndUs(int64_t& time_us) {
  time_us = Paced.EndUs;
  return time_us != NeverUs;
}

