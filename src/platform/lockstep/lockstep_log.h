// The match's ordered key list with the times its keys take effect, and its horizon: the time
// before which no key can still come. The server stamps; every peer and watcher follows, and a
// peer whose clock runs at real pace keeps the pace behind the horizon given here.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/clock/script_key.h"

// The server's side: the input delay and the horizon: the last one given, or one it could have
// given while it held the horizons back (both games waiting for a key alone).
struct LockstepStamp {
  int64_t DelayUs;    // the horizon leads the match's clock by this much
  int64_t HorizonUs;  // every key still to come takes effect at this time or later
};

// The take-effect time of a key arriving at match time now_us, typed at typed_us (0: no time
// of its own): the horizon, the earliest time no peer may have passed (none has run past the
// last horizon given, the key's own seat included), or the typing's time when it is later, but
// never past the horizon the match's clock gives now (now_us + delay), so that a seat cannot
// hold back the other's keys. A key thus waits for no delay of its own: a seat whose clock stands
// at the horizon sees its key take effect one round trip after typing it, whatever the delay.
// Key times rise strictly: the key's own time plus one is the horizon from then on, and every
// peer may run up to the key at once.
int64_t StampKeyTime(LockstepStamp& stamp, int64_t typed_us, int64_t now_us);
// The horizon at match time now_us: now_us + delay, and never back.
int64_t StampHorizon(LockstepStamp& stamp, int64_t now_us);

// The end's reason once both seats are done: every key has come, and a watcher may run the
// match to its end past any horizon (the server's own words for it).
inline constexpr const char* MatchOverReason = "the match is over";
// The horizon of a match with no key left to come.
inline constexpr int64_t NoHorizonUs = INT64_MAX;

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

// A peer whose clock runs at real pace (a window, a page) keeps a margin behind the latest
// horizon that covers the gaps between the horizons' arrivals, so that it seldom stands at the
// horizon, and its seat's keys take effect little more than one round trip after their typing.
struct LockstepPace {
  static constexpr int Kept = 32;  // the latest gaps, about a second and a half of horizons
  double LastArrivalMs = -1;
  double GapsMs[Kept] = {};
  int Gaps = 0;  // how many of GapsMs hold a gap
  int Next = 0;  // where the next gap goes
};
// Notes the horizon that came at arrival_ms (the peer's real clock) and returns where the peer's
// clock should stand now: the horizon less the margin.
int64_t PaceAimUs(LockstepPace& pace, int64_t horizon_us, double arrival_ms);
// The margin: the 29th shortest of the 32 latest gaps (about the longest nine in ten; a stall now
// and then does not count) plus 5 ms; 60 ms until eight gaps are known.
int64_t PaceMarginUs(const LockstepPace& pace);
// The pace of a peer whose paced clock runs at real pace (a window, a page), kept at each new
// horizon: the horizon that came at arrival_ms noted, and the clock steered towards the aim
// (PacedSteer), limit_us the latest time the clock may reach now. The steer moves where the real
// clock brings the virtual one, never the virtual clock itself: the gate still holds it before
// the horizon, so no pace can make the games differ.
void KeepPaceBehindHorizon(LockstepPace& pace, int64_t horizon_us, int64_t limit_us, double arrival_ms);
// The match's time of a key typed now at a peer whose paced clock runs at real pace (a window, a
// page), limit_us the latest time the clock may reach now: where the real clock has brought the
// virtual one, which in a long wait is past the wait's start, but never past the horizon. The
// key's message carries it, and its delay counts from it.
int64_t PacedTypingNowUs(int64_t limit_us);
