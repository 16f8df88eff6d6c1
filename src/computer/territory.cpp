// A Voronoi split of the free points by breadth-first distance from the two heads: one flood
// from both heads at once, each point owned by the head that reaches it first.
#include "computer/territory.h"

#include <algorithm>

#include "computer/sample_grid.h"
#include "state/game_state.h"

int64_t TerritoryVisits;

namespace {

constexpr double SeedRadii = 2.5;
constexpr uint8_t Unowned = 0;
constexpr uint8_t Contested = 3;  // reached by both at the same distance

// Owner of each point: 1 + the player, Contested, or Unowned; and its distance.
uint8_t Owner[MaxSamples];
int16_t Distance[MaxSamples];
int16_t Queue[MaxSamples];

}  // namespace

Territory MeasureTerritory(const Vector3 heads[2], uint8_t me) {
  std::fill(Owner, Owner + SampleCount, Unowned);
  int tail = 0;
  for (int side = 0; side < 2; ++side) {
    const uint8_t owner = static_cast<uint8_t>(1 + side);
    VisitSamplesNear(heads[side], SeedRadii * BallRadius, [&](int i) {
      if (BlockCount[i] != 0) return;
      if (Owner[i] == Unowned) {
        Owner[i] = owner;
        Distance[i] = 0;
        Queue[tail++] = static_cast<int16_t>(i);
      } else if (Owner[i] != owner) {
        Owner[i] = Contested;
      }
    });
  }
  bool contact = false;
  for (int at = 0; at < tail; ++at) {
    const int i = Queue[at];
    const uint8_t owner = Owner[i];
    const int16_t next = static_cast<int16_t>(Distance[i] + 1);
    for (int k = 0; k < NeighbourCount[i]; ++k) {
      const int j = Neighbour[i][k];
      if (BlockCount[j] != 0) continue;
      if (Owner[j] == Unowned) {
        Owner[j] = owner;
        Distance[j] = next;
        Queue[tail++] = static_cast<int16_t>(j);
      } else if (Owner[j] != owner) {
        // The two floods meet: the point is shared when both reach it at the same distance.
        contact = true;
        if (Distance[j] == next && owner != Contested) Owner[j] = Contested;
      }
    }
  }
  TerritoryVisits += tail;
  int owned[4] = {0, 0, 0, 0};
  for (int at = 0; at < tail; ++at) ++owned[Owner[Queue[at]]];
  Territory t{owned[1 + me] - owned[2 - me], !contact, {owned[1], owned[2]}};
  return t;
}
