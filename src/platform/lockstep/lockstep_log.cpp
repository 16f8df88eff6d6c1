// The lockstep rule: keys in take-effect order, and no clock past a time a key could still take.
#include "platform/lockstep/lockstep_log.h"

#include <algorithm>
#include <cmath>

#include "platform/clock/paced_clock.h"

int64_t StampKeyTime(LockstepStamp& stamp, int64_t typed_us, int64_t now_us) {
  const int64_t time_us = std::max(stamp.HorizonUs, std::min(typed_us, now_us + stamp.DelayUs));
  stamp.HorizonUs = time_us + 1;
  return time_us;
}

int64_t StampHorizon(LockstepStamp& stamp, int64_t now_us) {
  stamp.HorizonUs = std::max(stamp.HorizonUs, now_us + stamp.DelayUs);
  return stamp.HorizonUs;
}

bool AcceptLockstepKey(LockstepLog& log, const ScriptKey& key) {
  if (key.TimeUs < log.HorizonUs) return false;
  log.HorizonUs = key.TimeUs + 1;
  ++log.KeyCount;
  return true;
}

bool AcceptLockstepHorizon(LockstepLog& log, int64_t horizon_us) {
  if (horizon_us < log.HorizonUs) return false;
  log.HorizonUs = horizon_us;
  return true;
}

int64_t LockstepLimitUs(const LockstepLog& log) { return log.HorizonUs - 1; }

int64_t PaceMarginUs(const LockstepPace& pace) {
  constexpr int Known = 8;
  constexpr double SafetyMs = 5;
  if (pace.Gaps < Known) return 60000;
  double gaps[LockstepPace::Kept];
  // An insertion sort of the few gaps kept (the library's sort is much more code in the page).
  for (int i = 0; i < pace.Gaps; ++i) {
    int j = i;
    for (; j > 0 && gaps[j - 1] > pace.GapsMs[i]; --j) gaps[j] = gaps[j - 1];
    gaps[j] = pace.GapsMs[i];
  }
  // The gap nine in ten are not longer than, rounded up: the 29th of 32.
  const int at = (pace.Gaps * 29 + LockstepPace::Kept - 1) / LockstepPace::Kept - 1;
  return std::llround((gaps[at] + SafetyMs) * 1000);
}

int64_t PaceAimUs(LockstepPace& pace, int64_t horizon_us, double arrival_ms) {
  if (pace.LastArrivalMs >= 0) {
    pace.GapsMs[pace.Next] = arrival_ms - pace.LastArrivalMs;
    pace.Next = (pace.Next + 1) % LockstepPace::Kept;
    pace.Gaps = std::min(pace.Gaps + 1, LockstepPace::Kept);
  }
  pace.LastArrivalMs = arrival_ms;
  return horizon_us - PaceMarginUs(pace);
}

void KeepPaceBehindHorizon(LockstepPace& pace, int64_t horizon_us, int64_t limit_us, double arrival_ms) {
  PacedSteer(PaceAimUs(pace, horizon_us, arrival_ms), limit_us);
}

int64_t PacedTypingNowUs(int64_t limit_us) { return std::max(PacedNowUs(), std::min(PacedRealNowUs(), limit_us + 1)); }
