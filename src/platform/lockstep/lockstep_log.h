// The match's ordered key list with the times its keys take effect, and its horizon: the time
// before which no key can still come. The server stamps; every peer and watcher follows.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/clock/script_key.h"

// The server's side: the input delay, the horizon given and the last key's time.
struct LockstepStamp {
  int64_t DelayUs;    // a key arriving at match time T takes effect at T + DelayUs at the earliest
  int64_t HorizonUs;  // every key still to come takes effect at this time or later
};

// The take-effect time of a key arriving at match time now_us: now_us + delay, but never before
// the horizon given, so that no peer has passed it. Key times rise strictly: the key's own time
// plus one is the horizon from then on, and every peer may run up to the key at once.
int64_t StampKeyTime(LockstepStamp& stamp, int64_t now_us);
// The horizon at match time now_us: every key still to come takes effect at it or later. It
// never goes back.
int64_t StampHorizon(LockstepStamp& stamp, int64_t now_us);

// A peer's side: the horizon announced and the last key's time.
struct LockstepLog {
  int64_t HorizonUs = 0;  // no event at or after it may be run yet
  size_t KeyCount = 0;
};

// Takes the next key of the match, which moves the horizon to just after it; false if it breaks
// the order (before the horizon), which only a faulty server sends.
bool AcceptLockstepKey(LockstepLog& log, const ScriptKey& key);
// Takes a horizon; false if it goes back.
bool AcceptLockstepHorizon(LockstepLog& log, int64_t horizon_us);
// The latest time a peer's clock may reach now: just before the horizon.
int64_t LockstepLimitUs(const LockstepLog& log);
