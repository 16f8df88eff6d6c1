// A seat's figures of its match, kept alike by every back end that plays one: each own key's
// delay (the match time from its typing to its taking effect), the stalls and the round trip to
// the server, summed up in one line at the seat's end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// A wait of the started match for the horizon longer than this (real time) is a stall.
inline constexpr int64_t StallUs = 150000;
// A seat measures its round trip with a ping this often (real time), one at a time.
inline constexpr int64_t PingIntervalUs = 1000000;

// The figures hold the delays of the match's first this many own keys and its first this many
// round trips (over half an hour of keys at one a second, and of pings), in fixed room: no
// library container, whose code the page would download.
inline constexpr size_t SeatFiguresKept = 2048;
// How many of a seat's latest keys sent are told apart while they have not come back (the server
// takes no more than 60 of a seat's keys at once); one that comes back later counts for nothing.
inline constexpr size_t SeatKeysInFlight = 64;

// Values in µs, the first SeatFiguresKept of them.
struct SeatValues {
  int64_t Us[SeatFiguresKept] = {};
  size_t Count = 0;
};

struct SeatFigures {
  int64_t TypedUs[SeatKeysInFlight] = {};  // the latest own keys' typing times, by sequence number
  uint64_t SentKeys = 0;
  uint64_t NextTaken = 1;  // the lowest sequence number whose key may still come back
  SeatValues Delays;
  int Stalls = 0;
  uint64_t Pings = 0;  // pings sent; the last one's answer is awaited until it comes
  bool PingAnswered = false;
  int64_t PingSentUs = 0;
  SeatValues RoundTrips;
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
// Sums up the figures at the seat's end; the delays and round trips kept are sorted here.
SeatSummary SumUpSeat(SeatFigures& figures);
// Writes the summary's line to out (standard error, at every seat's end): "online: N own keys,
// delay median X ms, max Y ms; S stalls; round trip median Z ms" and a newline. The page reads
// its own from there.
void PrintSeatSummary(const SeatSummary& summary, std::FILE* out);
