// The lockstep rule: keys in take-effect order, and no clock past a time a key could still take.
#include "platform/lockstep/lockstep_log.h"

#include <algorithm>

int64_t StampKeyTime(LockstepStamp& stamp) {
  const int64_t time_us = stamp.HorizonUs;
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
