// The lockstep rule: keys in take-effect order, and no clock past a time a key could still take.
#include "platform/lockstep/lockstep_log.h"

#include <algorithm>

int64_t StampKeyTime(LockstepStamp& stamp, int64_t now_us) {
  stamp.LastUs = std::max(stamp.LastUs, now_us + stamp.DelayUs);
  return stamp.LastUs;
}

int64_t StampHorizon(LockstepStamp& stamp, int64_t now_us) { return StampKeyTime(stamp, now_us); }

bool AcceptLockstepKey(LockstepLog& log, const ScriptKey& key) {
  if (key.TimeUs < log.HorizonUs || key.TimeUs < log.LastKeyUs) return false;
  log.LastKeyUs = key.TimeUs;
  ++log.KeyCount;
  return true;
}

bool AcceptLockstepHorizon(LockstepLog& log, int64_t horizon_us) {
  if (horizon_us < log.HorizonUs || horizon_us < log.LastKeyUs) return false;
  log.HorizonUs = horizon_us;
  return true;
}

int64_t LockstepLimitUs(const LockstepLog& log) { return log.HorizonUs - 1; }
