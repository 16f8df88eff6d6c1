// A seat's figures, which every back end keeps alike: own-key delays, stalls, round trips and
// the line that sums them up.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/lockstep/seat_figures.h"

namespace {

// Each own key's delay counts from its typing to its taking effect, once; a key the server
// dropped (it never comes back) and a key's number come again (as after a rejoin) count for
// nothing, and the later keys still pair with their own typing times.
TEST(SeatFigures, EachOwnKeyThatCameBackCountsFromItsTyping) {
  SeatFigures figures;
  const int64_t typed[] = {1000, 5000, 9000, 20000, 30000};
  for (uint64_t i = 0; i < 5; ++i) EXPECT_EQ(NoteOwnKeySent(figures, typed[i]), i + 1);
  struct Taken {
    uint64_t Seq;
    int64_t EffectUs;
  };
  // Key 2 dropped by the seat rule; key 3 come again; key 9 never sent.
  const Taken taken[] = {{1, 41000}, {3, 19000}, {3, 60000}, {4, 20000}, {5, 52500}, {9, 90000}};
  for (const Taken& key : taken) NoteOwnKeyTaken(figures, key.Seq, key.EffectUs);
  const SeatSummary summary = SumUpSeat(figures);
  EXPECT_EQ(summary.OwnKeys, 4U);
  // Delays 40, 10, 0 and 22.5 ms: the upper middle one, and the largest.
  EXPECT_DOUBLE_EQ(summary.DelayMedianMs, 22.5);
  EXPECT_DOUBLE_EQ(summary.DelayMaxMs, 40.0);
}

TEST(SeatFigures, StallsAndRoundTripsFollowTheirRules) {
  SeatFigures figures;
  for (const int64_t waited : {StallUs - 1, StallUs, StallUs + 1, 2 * StallUs, int64_t{0}}) NoteHorizonWait(figures, waited);
  EXPECT_EQ(figures.Stalls, 2);

  // A ping a second, one at a time: only the last ping's first pong counts.
  uint64_t number = 0;
  ASSERT_TRUE(TakeDuePing(figures, 5000000, number));
  EXPECT_EQ(number, 1U);
  EXPECT_FALSE(TakeDuePing(figures, 5000000 + PingIntervalUs - 1, number));
  NotePong(figures, 1, 5003000);
  NotePong(figures, 1, 5009000);
  ASSERT_TRUE(TakeDuePing(figures, 5000000 + PingIntervalUs, number));
  EXPECT_EQ(number, 2U);
  NotePong(figures, 1, 6000100);  // the first ping's, late
  NotePong(figures, 2, 6001000);
  ASSERT_TRUE(TakeDuePing(figures, 7500000, number));
  NotePong(figures, 3, 7507000);
  EXPECT_EQ(figures.RoundTripsUs, (std::vector<int64_t>{3000, 1000, 7000}));
  EXPECT_DOUBLE_EQ(SumUpSeat(figures).RoundTripMedianMs, 3.0);
}

TEST(SeatFigures, TheLineSaysItAll) {
  EXPECT_EQ(SeatSummaryLine(SumUpSeat(SeatFigures{})),
            "online: 0 own keys, delay median 0.0 ms, max 0.0 ms; 0 stalls; round trip median 0.0 ms");
  EXPECT_EQ(SeatSummaryLine({12, 41.24, 160.04, 3, 0.06}),
            "online: 12 own keys, delay median 41.2 ms, max 160.0 ms; 3 stalls; round trip median 0.1 ms");
}

}  // namespace
