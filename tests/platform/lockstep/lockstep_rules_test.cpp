// The lockstep order and horizon, the seats' keys and the hash ledger.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/clock/paced_clock.h"
#include "platform/console.h"
#include "platform/lockstep/lockstep_log.h"
#include "platform/lockstep/seat_keys.h"
#include "platform/lockstep/state_hash.h"

namespace {

// Each key takes effect at the horizon (never before the one given, and no later: it waits for
// no delay of its own), whenever it arrives, or at the time it was typed when that is later, up
// to the horizon the match's clock gives at its arrival; key times rise strictly, a key's time
// plus one is the horizon after it, and no horizon goes back. A horizon held back (both games
// waiting for a key) still moves on, and the key after it takes it.
TEST(LockstepStamp, AKeyTakesTheHorizonAndTimesStayOrdered) {
  LockstepStamp stamp{50000, 0};
  enum class What { Key, Horizon, HeldHorizon };
  struct Arrival {
    What Kind;
    int64_t NowUs;
    int64_t ExpectedUs;
    int64_t TypedUs = 0;  // a key's typing time (0: none)
  };
  const Arrival arrivals[] = {
      {What::Key, 0, 0},  // before the first horizon: at the start
      {What::Horizon, 0, 50000},
      {What::Key, 1000, 50000},  // soon after a horizon: at it
      {What::Key, 1000, 50001},  // a second one just after the first
      {What::Horizon, 40000, 90000},
      {What::Key, 30000, 90000},      // a match time earlier than the horizon's
      {What::Horizon, 20000, 90001},  // a horizon never goes back, not even before a key's
      {What::Key, 100000, 90001},     // long after the horizon (none since): still at it
      {What::Horizon, 99000, 149000},
      {What::Key, 148000, 149000},
      {What::Key, 148500, 149001},
      {What::HeldHorizon, 500000, 550000},
      {What::HeldHorizon, 550000, 600000},
      {What::Key, 560000, 600000},  // the key that ends the wait: at the horizon held back
      {What::Horizon, 590000, 640000},
      {What::Key, 600000, 650000, 650000},  // typed after the horizon: at its typing
      {What::Key, 601000, 650001, 640000},  // typed before the horizon now: at the horizon
      {What::Key, 602000, 652000, 700000},  // typed past the match's clock's horizon: at that
      {What::Horizon, 605000, 655000},
      {What::Key, 606000, 655000, 655000},  // typed at the horizon: at it
  };
  LockstepLog log;
  int64_t given_us = 0;  // the latest horizon any peer was given
  int64_t last_key_us = -1;
  for (const Arrival& a : arrivals) {
    const int64_t time_us = a.Kind == What::Key ? StampKeyTime(stamp, a.TypedUs, a.NowUs) : StampHorizon(stamp, a.NowUs);
    EXPECT_EQ(time_us, a.ExpectedUs) << a.NowUs;
    // Every peer takes what the server gives, and may run up to what the server promised.
    if (a.Kind == What::Key) {
      EXPECT_GE(time_us, given_us) << a.NowUs;
      EXPECT_GT(time_us, last_key_us) << a.NowUs;
      last_key_us = time_us;
      EXPECT_TRUE(AcceptLockstepKey(log, ScriptKeyAt(time_us, ScriptKeyKind::Ordinary, 's')));
    } else if (a.Kind == What::Horizon) {
      EXPECT_TRUE(AcceptLockstepHorizon(log, time_us));
      given_us = time_us;
    }
    if (a.Kind != What::HeldHorizon) {
      EXPECT_EQ(log.HorizonUs, stamp.HorizonUs);
      EXPECT_EQ(LockstepLimitUs(log), stamp.HorizonUs - 1);
    }
  }
}

// A peer refuses a key before the horizon it was given (a key at the last key's time among them)
// and a horizon that goes back: it could have run past them already.
TEST(LockstepLog, RefusesWhatItMayHaveRunPast) {
  LockstepLog log;
  ASSERT_TRUE(AcceptLockstepHorizon(log, 100));
  EXPECT_EQ(LockstepLimitUs(log), 99);
  EXPECT_FALSE(AcceptLockstepKey(log, ScriptKeyAt(99, ScriptKeyKind::Ordinary, 's')));
  EXPECT_TRUE(AcceptLockstepKey(log, ScriptKeyAt(100, ScriptKeyKind::Ordinary, 's')));
  EXPECT_EQ(LockstepLimitUs(log), 100);  // the key itself may be run at once
  EXPECT_FALSE(AcceptLockstepKey(log, ScriptKeyAt(100, ScriptKeyKind::Ordinary, 's')));
  EXPECT_TRUE(AcceptLockstepKey(log, ScriptKeyAt(200, ScriptKeyKind::Ordinary, 's')));
  EXPECT_FALSE(AcceptLockstepKey(log, ScriptKeyAt(150, ScriptKeyKind::Ordinary, 's')));
  EXPECT_FALSE(AcceptLockstepHorizon(log, 200));  // before the horizon the last key made
  EXPECT_TRUE(AcceptLockstepHorizon(log, 201));
  EXPECT_FALSE(AcceptLockstepHorizon(log, 199));
  EXPECT_EQ(log.KeyCount, 2u);
}

// A clock at real pace aims behind the latest horizon by the gap that nine in ten of the recent
// gaps between horizons are not longer than, plus 5 ms: a stall now and then leaves it be.
TEST(LockstepPace, TheMarginCoversMostGapsBetweenHorizons) {
  struct Case {
    const char* Name;
    std::vector<double> GapsMs;  // between the arrivals of the horizons
    int64_t MarginUs;
  };
  const Case cases[] = {
      {"none yet", {}, 60000},
      {"too few to tell", {50, 50, 50, 50, 50, 50, 50}, 60000},
      {"even", std::vector<double>(40, 50), 55000},
      {"one stall among them", [] { std::vector<double> g(40, 50); g[30] = 400; return g; }(), 55000},
      {"a few late", [] { std::vector<double> g(32, 50); for (int i : {3, 9, 17, 25}) g[i] = 70; return g; }(), 75000},
      {"jittered", {40, 60, 45, 55, 50, 42, 58, 50, 61, 39}, 66000},
  };
  for (const Case& c : cases) {
    LockstepPace pace;
    double arrival_ms = 1000;
    int64_t horizon_us = 50000;
    int64_t aim_us = PaceAimUs(pace, horizon_us, arrival_ms);
    for (double gap : c.GapsMs) {
      arrival_ms += gap;
      horizon_us += 50000;
      aim_us = PaceAimUs(pace, horizon_us, arrival_ms);
    }
    EXPECT_EQ(PaceMarginUs(pace), c.MarginUs) << c.Name;
    EXPECT_EQ(aim_us, horizon_us - c.MarginUs) << c.Name;
  }
}

// A page or a window whose clock is far behind the match keeps its pace at each horizon: the server's horizon leads its clock by 50 ms and comes every 50 ms
// of real time (the test's clock); the game moves its clock as the real one brings it, a frame
// of 10 ms at a time. Standing at the horizon, the clock goes on from there; within a few
// seconds it runs the margin behind the horizon and no longer stands there; never past it.
struct PaceRun {
  double RealMs = 0;
  LockstepLog Log;
  LockstepPace Pace;
  int Stands = 0;  // the waits at the horizon
  double LastStandMs = -1;
};
PaceRun Paced;

double RunClockMs() { return Paced.RealMs; }

// The server's next horizon, at its next arrival.
void NextHorizon() {
  Paced.RealMs = (static_cast<int64_t>(Paced.RealMs) / 50 + 1) * 50.0;
  ASSERT_TRUE(AcceptLockstepHorizon(Paced.Log, static_cast<int64_t>(Paced.RealMs) * 1000 + 50000));
  KeepPaceBehindHorizon(Paced.Pace, Paced.Log.HorizonUs, LockstepLimitUs(Paced.Log), Paced.RealMs);
}

int64_t RunLimitUs() { return LockstepLimitUs(Paced.Log); }

void RunWaitForMore() {
  ++Paced.Stands;
  Paced.LastStandMs = Paced.RealMs;
  NextHorizon();
}

void RunKeyWait() {}

constexpr PacedGate RunGate{RunLimitUs, RunWaitForMore, RunKeyWait};

TEST(LockstepPace, AClockFarBehindTheMatchCatchesUpAndKeepsItsMargin) {
  // The match is 2 s on when the clock starts at 0 (a page that loaded late, or stood still).
  Paced = PaceRun{};
  Paced.RealMs = 1990;
  PacedClockStart(true, {}, RunClockMs);
  PacedSetGate(&RunGate);
  NextHorizon();
  while (Paced.RealMs < 6000) {
    const double frame_ms = Paced.RealMs + 10;
    while (Paced.RealMs + 50 - static_cast<int64_t>(Paced.RealMs) % 50 <= frame_ms) NextHorizon();
    Paced.RealMs = frame_ms;
    PacedAdvanceTo(std::max(PacedNowUs(), PacedRealNowUs()));
    ASSERT_LE(PacedNowUs(), RunLimitUs());
  }
  PacedSetGate(nullptr);
  EXPECT_LT(Paced.LastStandMs, 4000) << Paced.Stands << " waits at the horizon";
  const int64_t behind_us = Paced.Log.HorizonUs - PacedNowUs();
  EXPECT_GE(behind_us, PaceMarginUs(Paced.Pace) - 15000);
  EXPECT_LE(behind_us, PaceMarginUs(Paced.Pace) + 15000);
}

ScriptKey Ordinary(uint8_t code) { return ScriptKeyAt(0, ScriptKeyKind::Ordinary, code); }
ScriptKey Extended(uint8_t code) { return ScriptKeyAt(0, ScriptKeyKind::Extended, code); }
constexpr ScriptKey Dropped = ScriptKeyAt(0, ScriptKeyKind::Pause);

TEST(SeatKeys, EachSeatSteersItsOwnPlayerAndOnlyTheHostSetsUp) {
  struct Case {
    bool SetupDone;
    int Seat;
    ScriptKey Typed;
    ScriptKey Taken;  // Dropped: none
  };
  const Case cases[] = {
      // The setup screen: the host's keys as typed, the friend's Escape only.
      {false, 1, Extended(ScanCode::Up), Extended(ScanCode::Up)},
      {false, 1, Ordinary('2'), Ordinary('2')},
      {false, 2, Extended(ScanCode::Up), Dropped},
      {false, 2, Ordinary(13), Dropped},
      {false, 2, Ordinary(27), Ordinary(27)},
      // The match: either key set steers the seat's own player.
      {true, 1, Ordinary('s'), Ordinary('s')},
      {true, 1, Extended(ScanCode::Left), Ordinary('y')},
      {true, 1, Ordinary('z'), Ordinary('y')},
      {true, 1, Ordinary(13), Ordinary(9)},
      {true, 1, Ordinary('2'), Dropped},
      {true, 2, Ordinary('c'), Extended(ScanCode::Right)},
      {true, 2, Extended(ScanCode::Down), Extended(ScanCode::Down)},
      {true, 2, Ordinary(9), Ordinary(13)},
      {true, 2, Ordinary(27), Ordinary(27)},
      {true, 2, Ordinary('q'), Dropped},
      {true, 1, ScriptKeyAt(0, ScriptKeyKind::Break), Dropped},
      {true, 3, Ordinary('s'), Dropped},
  };
  for (const Case& c : cases) {
    SeatKeyRule rule{c.SetupDone};
    ScriptKey taken{};
    const bool took = TakeSeatKey(rule, c.Seat, c.Typed, taken);
    const bool expected = c.Taken.Kind != ScriptKeyKind::Pause;
    ASSERT_EQ(took, expected) << "seat " << c.Seat << " code " << int(c.Typed.Code);
    if (took) {
      EXPECT_EQ(taken.Kind, c.Taken.Kind) << int(c.Typed.Code);
      EXPECT_EQ(taken.Code, c.Taken.Code) << int(c.Typed.Code);
    }
  }
}

TEST(SeatKeys, TheHostsEnterEndsTheSetup) {
  SeatKeyRule rule;
  ScriptKey taken{};
  EXPECT_FALSE(TakeSeatKey(rule, 2, Ordinary('s'), taken));
  EXPECT_TRUE(TakeSeatKey(rule, 1, Ordinary(13), taken));
  EXPECT_EQ(taken.Code, 13);
  EXPECT_TRUE(TakeSeatKey(rule, 2, Ordinary('s'), taken));
  EXPECT_EQ(taken.Kind, ScriptKeyKind::Extended);
  EXPECT_EQ(taken.Code, ScanCode::Up);
}

// A room whose players are fixed (a computer in a seat) keeps them: the host's 1 and 2 on the
// setup screen are dropped, its other setup keys pass.
TEST(SeatKeys, FixedPlayersDropTheSetupsPlayerKeysAlone) {
  SeatKeyRule rule;
  rule.PlayersFixed = true;
  ScriptKey taken{};
  EXPECT_FALSE(TakeSeatKey(rule, 1, Ordinary('1'), taken));
  EXPECT_FALSE(TakeSeatKey(rule, 1, Ordinary('2'), taken));
  EXPECT_TRUE(TakeSeatKey(rule, 1, Extended(ScanCode::Up), taken));
  EXPECT_TRUE(TakeSeatKey(rule, 1, Ordinary(13), taken));
  EXPECT_TRUE(rule.SetupDone);
}

TEST(SeatKeys, TheRunOptionsNameTheComputersSeats) {
  struct Case {
    const char* Options;
    bool Seat1;
    bool Seat2;
  };
  const Case cases[] = {
      {"", false, false},
      {"--colours distinct", false, false},
      {"--computer 2 --level 2=easy --seed 0", false, true},
      {"--computer=2 --level=easy", false, true},
      {"--computer 1 --level 1=hard --seed 3", true, false},
      {"--computer 1 --level 1=hard --computer 2 --level 2=hard --seed 0", true, true},
      {"--computer=both", true, true},
      {"--colours distinct --computer both", true, true},
      {"--computer", false, false},
      {"--computer 3", false, false},
      {"--seed 2", false, false},
      {"--computer=22", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComputerHoldsSeat(c.Options, 1), c.Seat1) << c.Options;
    EXPECT_EQ(ComputerHoldsSeat(c.Options, 2), c.Seat2) << c.Options;
  }
}

TEST(StateHash, EveryByteCounts) {
  const uint8_t a[] = {1, 2, 3, 4};
  const uint8_t b[] = {1, 2, 3, 5};
  EXPECT_NE(HashStateBytes(StateHashSeed, a, 4), HashStateBytes(StateHashSeed, b, 4));
  EXPECT_NE(HashStateBytes(StateHashSeed, a, 4), HashStateBytes(StateHashSeed, a, 3));
  EXPECT_EQ(HashStateBytes(HashStateBytes(StateHashSeed, a, 2), a + 2, 2), HashStateBytes(StateHashSeed, a, 4));
}

// Seat 0 ahead, then seat 1; a resent move is passed over; the first difference is found.
TEST(HashLedger, FindsTheFirstMoveAtWhichTheGamesDiffer) {
  HashLedger ledger;
  EXPECT_EQ(NoteSeatHash(ledger, 0, 1, 11), HashVerdict::Same);
  EXPECT_EQ(NoteSeatHash(ledger, 0, 2, 12), HashVerdict::Same);
  EXPECT_EQ(NoteSeatHash(ledger, 1, 1, 11), HashVerdict::Same);
  EXPECT_EQ(NoteSeatHash(ledger, 1, 1, 99), HashVerdict::Same);  // a rejoining seat's again
  EXPECT_EQ(NoteSeatHash(ledger, 1, 2, 12), HashVerdict::Same);
  EXPECT_EQ(NoteSeatHash(ledger, 1, 3, 13), HashVerdict::Same);
  EXPECT_EQ(NoteSeatHash(ledger, 0, 3, 13), HashVerdict::Same);
  EXPECT_EQ(NoteSeatHash(ledger, 1, 4, 14), HashVerdict::Same);
  EXPECT_EQ(NoteSeatHash(ledger, 0, 4, 15), HashVerdict::Differ);
}

TEST(HashLedger, RefusesSkippedMovesAndASeatTooFarAhead) {
  HashLedger ledger;
  EXPECT_EQ(NoteSeatHash(ledger, 0, 2, 1), HashVerdict::OutOfOrder);
  for (uint64_t move = 1; move <= HashLedgerDepth; ++move) ASSERT_EQ(NoteSeatHash(ledger, 0, move, move), HashVerdict::Same);
  EXPECT_EQ(NoteSeatHash(ledger, 0, HashLedgerDepth + 1, 0), HashVerdict::OutOfOrder);
}

}  // namespace
