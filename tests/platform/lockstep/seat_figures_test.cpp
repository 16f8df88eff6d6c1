// A seat's figures, which every back end keeps alike: own-key delays, stalls, round trips and
// the line that sums them up.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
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
  ASSERT_EQ(figures.RoundTrips.Count, 3U);
  EXPECT_EQ(std::vector<int64_t>(figures.RoundTrips.Us, figures.RoundTrips.Us + 3), (std::vector<int64_t>{3000, 1000, 7000}));
  EXPECT_DOUBLE_EQ(SumUpSeat(figures).RoundTripMedianMs, 3.0);
}

// The figures keep their room: a key that comes back after SeatKeysInFlight later ones were sent
// counts for nothing (its typing time is no longer told apart), and past SeatFiguresKept keys
// the first ones' figures stand.
TEST(SeatFigures, TheFiguresKeepTheirRoom) {
  SeatFigures figures;
  for (size_t i = 0; i <= SeatKeysInFlight; ++i) NoteOwnKeySent(figures, int64_t(i) * 1000);
  NoteOwnKeyTaken(figures, 1, 500000);
  NoteOwnKeyTaken(figures, 2, 500000);
  ASSERT_EQ(figures.Delays.Count, 1U);
  EXPECT_EQ(figures.Delays.Us[0], 499000);
  for (size_t i = 0; i < SeatFiguresKept + 5; ++i) {
    const uint64_t seq = NoteOwnKeySent(figures, 1000000 + int64_t(i));
    NoteOwnKeyTaken(figures, seq, 1000000 + int64_t(i) + (i < SeatFiguresKept ? 7000 : 900000));
  }
  const SeatSummary summary = SumUpSeat(figures);
  EXPECT_EQ(summary.OwnKeys, SeatFiguresKept);
  EXPECT_DOUBLE_EQ(summary.DelayMaxMs, 499.0);
  EXPECT_DOUBLE_EQ(summary.DelayMedianMs, 7.0);
}

TEST(SeatFigures, TheLineSaysItAll) {
  const auto line_of = [](const SeatSummary& summary) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    PrintSeatSummary(summary, out);
    std::fclose(out);
    std::string line(text, size);
    std::free(text);
    return line;
  };
  SeatFigures none;
  EXPECT_EQ(line_of(SumUpSeat(none)), "online: 0 own keys, delay median 0.0 ms, max 0.0 ms; 0 stalls; round trip median 0.0 ms\n");
  EXPECT_EQ(line_of({12, 41.24, 160.04, 3, 0.06}),
            "online: 12 own keys, delay median 41.2 ms, max 160.0 ms; 3 stalls; round trip median 0.1 ms\n");
}

}  // namespace
