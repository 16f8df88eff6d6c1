// A seat's own-key delays, stalls and round trips, and their sum at its end.
#include "platform/lockstep/seat_figures.h"

#include <algorithm>
#include <utility>

namespace {

void NoteValue(SeatValues& values, int64_t value_us) {
  if (values.Count < SeatFiguresKept) values.Us[values.Count++] = value_us;
}

// The value at share of values, sorted here (0.5 the median, 1 the largest), in ms; 0 for none.
// A shell sort: a small part of the library sort's code, which the page would download, and
// quick enough for the values kept.
double MsAt(SeatValues& values, double share) {
  const size_t count = values.Count;
  if (count == 0) return 0.0;
  int64_t* us = values.Us;
  for (size_t gap = count / 2; gap > 0; gap = gap == 2 ? 1 : gap * 5 / 11)
    for (size_t i = gap; i < count; ++i)
      for (size_t j = i; j >= gap && us[j - gap] > us[j]; j -= gap) std::swap(us[j - gap], us[j]);
  return double(us[std::min(count - 1, size_t(share * double(count)))]) / 1000.0;
}

}  // namespace

uint64_t NoteOwnKeySent(SeatFigures& figures, int64_t typed_us) {
  figures.TypedUs[figures.SentKeys % SeatKeysInFlight] = typed_us;
  return ++figures.SentKeys;
}

void NoteOwnKeyTaken(SeatFigures& figures, uint64_t seq, int64_t effect_us) {
  if (seq < figures.NextTaken || seq > figures.SentKeys) return;
  figures.NextTaken = seq + 1;
  if (seq + SeatKeysInFlight > figures.SentKeys)
    NoteValue(figures.Delays, effect_us - figures.TypedUs[(seq - 1) % SeatKeysInFlight]);
}

void NoteHorizonWait(SeatFigures& figures, int64_t waited_us) {
  if (waited_us > StallUs) ++figures.Stalls;
}

bool TakeDuePing(SeatFigures& figures, int64_t now_us, uint64_t& number) {
  if (figures.Pings > 0 && now_us - figures.PingSentUs < PingIntervalUs) return false;
  number = ++figures.Pings;
  figures.PingSentUs = now_us;
  figures.PingAnswered = false;
  return true;
}

void NotePong(SeatFigures& figures, uint64_t number, int64_t now_us) {
  if (number != figures.Pings || figures.PingAnswered) return;
  figures.PingAnswered = true;
  NoteValue(figures.RoundTrips, now_us - figures.PingSentUs);
}

SeatSummary SumUpSeat(SeatFigures& figures) {
  return {figures.Delays.Count, MsAt(figures.Delays, 0.5), MsAt(figures.Delays, 1.0), figures.Stalls,
          MsAt(figures.RoundTrips, 0.5)};
}

void PrintSeatSummary(const SeatSummary& summary, std::FILE* out) {
  std::fprintf(out, "online: %zu own keys, delay median %.1f ms, max %.1f ms; %d stalls; round trip median %.1f ms\n",
               summary.OwnKeys, summary.DelayMedianMs, summary.DelayMaxMs, summary.Stalls, summary.RoundTripMedianMs);
}
