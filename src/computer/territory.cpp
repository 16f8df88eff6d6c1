// A Voronoi split of the free points by breadth-first distance from the two heads: one flood
// from both heads at once, each point owned by the head that reaches it first. The flood keeps
// its state in the points' own bytes (SampleCell) and builds one layer of distance at a time,
// so that it reads one byte a neighbour and touches only the points it reaches.
#include "computer/territory.h"

#include <climits>

#include "computer/sample_grid.h"
#include "state/game_state.h"

int64_t TerritoryVisits;

namespace {

constexpr double SeedRadii = 2.5;
// The flood's bits of SampleCell: the owner (1 + the player, or Contested when both reach the
// point at the same distance) and, from when the point is taken until it is taken from, the
// mark of its layer's parity. While a layer is taken from, the points marked with the other
// parity are exactly those of the layer being built: the layer before was taken from already.
constexpr uint8_t OwnerBits = 0x03;
constexpr uint8_t Contested = 0x03;
constexpr uint8_t LayerMarks = 0x0C;
// A point's eight neighbours' cells are read as the eight bytes of one word and tested together.
constexpr uint64_t ByteOnes = 0x0101010101010101ull;
constexpr uint64_t HighBits = 0x8080808080808080ull;
constexpr uint64_t LowBits = 0x7F7F7F7F7F7F7F7Full;

// Room past the flood's longest queue for the look ahead of PrefetchAhead.
constexpr int PrefetchAhead = 6;
int16_t Queue[MaxSamples + PrefetchAhead];

// The flood's bits of the points it took (all free), back to 0, as the next flood expects them.
void ClearFlood(int taken) {
  for (int at = 0; at < taken; ++at) SampleCell[Queue[at]] = 0;
}

// The free points around head that its next moves reach first, taken for owner (or shared
// when the other head took them already). Returns the queue's new length.
int SeedFlood(const Vector3& head, uint8_t owner, int tail) {
  VisitSamplesNearOften(head, SeedRadii * BallRadius, NearReach::Seed, [&](int point) {
    const int i = FloodIndex[point];
    const uint8_t cell = SampleCell[i];
    if ((cell & CellBlocked) != 0) return;
    if ((cell & OwnerBits) == 0) {
      SampleCell[i] = owner;
      Queue[tail++] = static_cast<int16_t>(i);
    } else if ((cell & OwnerBits) != owner) {
      SampleCell[i] = Contested;
    }
  });
  return tail;
}

}  // namespace

Territory MeasureTerritory(const Vector3 heads[2], uint8_t me) { return MeasureTerritoryWithin(heads, me, INT64_MAX, INT_MAX); }

Territory MeasureTerritoryWithin(const Vector3 heads[2], uint8_t me, int64_t limit, int reach) {
  int tail = SeedFlood(heads[0], 1, 0);
  tail = SeedFlood(heads[1], 2, tail);
  bool contact = false;
  int links[4] = {0, 0, 0, 0};
  int owned[4] = {0, 0, 0, 0};
  // The queue holds the layer being taken from, [at, layer_end), then the fresh layer after it.
  int layer_end = tail;
  uint8_t fresh = 0x04;  // the mark of the layer being built; the seeds have none
  for (int at = 0; at < tail; ++at) {
    if (at == layer_end) {
      // The flood takes at least the points queued so far: past the limit, the result is moot.
      if (TerritoryVisits + tail > limit) break;
      // Enough room seen: the layers taken so far are the room within reach.
      if (tail >= reach) break;
      fresh ^= LayerMarks;
      layer_end = tail;
    }
    // The neighbour list of a point a few places on is fetched while this one is taken from
    // (past the queue's end, what an earlier flood left there, a point still).
    __builtin_prefetch(FloodNeighbour[Queue[at + PrefetchAhead]]);
    const int i = Queue[at];
    const uint8_t owner = SampleCell[i] & OwnerBits;
    SampleCell[i] = owner;
    // The layer before this point's is complete, so its owner is final.
    ++owned[owner];
    const int16_t* near = FloodNeighbour[i];
    static_assert(MaxNeighbours == 8, "one byte of the word a neighbour");
    const uint64_t cells = uint64_t{SampleCell[near[0]]} | uint64_t{SampleCell[near[1]]} << 8 |
                           uint64_t{SampleCell[near[2]]} << 16 | uint64_t{SampleCell[near[3]]} << 24 |
                           uint64_t{SampleCell[near[4]]} << 32 | uint64_t{SampleCell[near[5]]} << 40 |
                           uint64_t{SampleCell[near[6]]} << 48 | uint64_t{SampleCell[near[7]]} << 56;
    const uint64_t blocked = cells & HighBits;
    const uint64_t empty = ~(((cells & LowBits) + LowBits) | cells) & HighBits;
    links[owner] += static_cast<int>((((blocked ^ HighBits) >> 7) * ByteOnes) >> 56);
    // Free points taken already, by the other player or shared: where the two floods meet.
    const uint64_t differ = (((cells ^ (owner * ByteOnes)) & (OwnerBits * ByteOnes)) + LowBits) & HighBits;
    uint64_t meet = differ & ~blocked & ~empty;
    if (meet != 0) {
      contact = true;
      if (owner != Contested) {
        for (; meet != 0; meet &= meet - 1) {
          const int j = near[__builtin_ctzll(meet) >> 3];
          // The point is shared when both reach it at the same distance.
          if ((SampleCell[j] & fresh) != 0) SampleCell[j] = Contested | fresh;
        }
      }
    }
    const uint8_t taken = owner | fresh;
    for (uint64_t e = empty; e != 0; e &= e - 1) {
      const int j = near[__builtin_ctzll(e) >> 3];
      SampleCell[j] = taken;
      Queue[tail++] = static_cast<int16_t>(j);
    }
  }
  TerritoryVisits += tail;
  ClearFlood(tail);
  return Territory{owned[1 + me] - owned[2 - me], !contact, {owned[1], owned[2]}, {links[1], links[2]}};
}
