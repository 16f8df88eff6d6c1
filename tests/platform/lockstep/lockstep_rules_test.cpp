// The lockstep order and horizon, the seats' keys and the hash ledger.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/lockstep/lockstep_log.h"
#include "platform/lockstep/seat_keys.h"
#include "platform/lockstep/state_hash.h"

namespace {

// Keys arriving out of time order, and horizons in between, come out strictly ordered, never
// before a horizon given; a key's time plus one is the horizon after it; no horizon goes back.
TEST(LockstepStamp, KeysAndHorizonsStayOrdered) {
  LockstepStamp stamp{50000, 0};
  struct Arrival {
    bool Key;
    int64_t NowUs;
    int64_t ExpectedUs;
  };
  const Arrival arrivals[] = {
      {false, 0, 50000},     {true, 1000, 51000},   {true, 1000, 51001},    {false, 40000, 90000},
      {true, 30000, 90000},  {false, 20000, 90001}, {true, 100000, 150000}, {false, 99000, 150001},
  };
  LockstepLog log;
  for (const Arrival& a : arrivals) {
    const int64_t time_us = a.Key ? StampKeyTime(stamp, a.NowUs) : StampHorizon(stamp, a.NowUs);
    EXPECT_EQ(time_us, a.ExpectedUs) << a.NowUs;
    // Every peer takes what the server gives, and may run up to what the server promised.
    if (a.Key) {
      EXPECT_TRUE(AcceptLockstepKey(log, ScriptKeyAt(time_us, ScriptKeyKind::Ordinary, 's')));
    } else {
      EXPECT_TRUE(AcceptLockstepHorizon(log, time_us));
    }
    EXPECT_EQ(log.HorizonUs, stamp.HorizonUs);
    EXPECT_EQ(LockstepLimitUs(log), stamp.HorizonUs - 1);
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
