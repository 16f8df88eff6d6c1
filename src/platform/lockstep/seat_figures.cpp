// A seat's own-key delays, stalls and round trips, and their sum at its end.
#include "platform/lockstep/seat_figures.h"

#include <algorithm>
#include <cstdio>

namespace {

// The value at share of values sorted (0.5 the median, 1 the largest), in ms; 0 for none.
double MsAt(std::vector<int64_t> values, double share) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return double(values[std::min(values.size() - 1, size_t(share * double(values.size())))]) / 1000.0;
}

}  // namespace

uint64_t NoteOwnKeySent(SeatFigures& figures, int64_t typed_us) {
  figures.TypedUs.push_back(typed_us);
  return figures.TypedUs.size();
}

void NoteOwnKeyTaken(SeatFigures& figures, uint64_t seq, int64_t effect_us) {
  if (seq < figures.NextTaken || seq > figures.TypedUs.size()) return;
  figures.DelaysUs.push_back(effect_us - figures.TypedUs[seq - 1]);
  figures.NextTaken = seq + 1;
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
  figures.RoundTripsUs.push_back(now_us - figures.PingSentUs);
}

SeatSummary SumUpSeat(const SeatFigures& figures) {
  return {figures.DelaysUs.size(), MsAt(figures.DelaysUs, 0.5), MsAt(figures.DelaysUs, 1.0), figures.Stalls,
          MsAt(figures.RoundTripsUs, 0.5)};
}

std::string SeatSummaryLine(const SeatSummary& summary) {
  char line[160];
  std::snprintf(line, sizeof line, "online: %zu own keys, delay median %.1f ms, max %.1f ms; %d stalls; round trip median %.1f ms",
                summary.OwnKeys, summary.DelayMedianMs, summary.DelayMaxMs, summary.Stalls, summary.RoundTripMedianMs);
  return line;
}
