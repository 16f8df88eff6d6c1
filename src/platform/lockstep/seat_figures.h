// A seat's figures of its match, kept alike by every back end that plays one: each own key's
// delay (the match time from its typing to its taking effect), the stalls and the round trip to
// the server, summed up in one line at the seat's end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A wait of the started match for the horizon longer than this (real time) is a stall.
inline constexpr int64_t StallUs = 150000;
// A seat measures its round trip with a ping this often (real time), one at a time.
inline constexpr int64_t PingIntervalUs = 1000000;

struct SeatFigures {
  std::vector<int64_t> TypedUs;  // each own key's typing time, by its sequence number less one
  uint64_t NextTaken = 1;        // the lowest sequence number whose key may still come back
  std::vector<int64_t> DelaysUs;
  int Stalls = 0;
  uint64_t Pings = 0;  // pings sent; the last one's answer is awaited until it comes
  bool PingAnswered = false;
  int64_t PingSentUs = 0;
  std::vector<int64_t> RoundTripsUs;
};

// An own key typed at match time typed_us is sent: returns its sequence number (from 1), which
// its `key` message carries.
uint64_t NoteOwnKeySent(SeatFigures& figures, int64_t typed_us);
// The match's key of this seat with sequence number seq takes effect at effect_us: its delay is
// noted, once. Keys the server dropped (the seat rule) never come back and count for nothing.
void NoteOwnKeyTaken(SeatFigures& figures, uint64_t seq, int64_t effect_us);
// A wait of the started match for the horizon lasted waited_us (real time): a stall if too long.
void NoteHorizonWait(SeatFigures& figures, int64_t waited_us);
// Whether a ping is due at real time now_us (none sent yet, or the interval passed since the
// last); if so it is noted as sent, and number is the one its `ping` message carries.
bool TakeDuePing(SeatFigures& figures, int64_t now_us, uint64_t& number);
// The `pong` of number came at real time now_us: the round trip of the last ping, once.
void NotePong(SeatFigures& figures, uint64_t number, int64_t now_us);

// The figures summed up: values in ms, a median the middle value (the upper of the two middle
// ones), 0 where there is none.
struct SeatSummary {
  size_t OwnKeys;
  double DelayMedianMs;
  double DelayMaxMs;
  int Stalls;
  double RoundTripMedianMs;
};
SeatSummary SumUpSeat(const SeatFigures& figures);
// The summary's line, as every seat gives it at its end (without a newline): "online: N own keys,
// delay median X ms, max Y ms; S stalls; round trip median Z ms".
std::string SeatSummaryLine(const SeatSummary& summary);
