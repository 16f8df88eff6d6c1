// The sampled sphere and which of its points the balls block.
#include "computer/sample_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/soft_extended.h"
#include "geometry/rotation.h"
#include "state/game_state.h"

int SampleCount;
Vector3 SamplePoint[MaxSamples];
uint8_t NeighbourCount[MaxSamples];
int16_t Neighbour[MaxSamples][MaxNeighbours];
int16_t FloodIndex[MaxSamples];
int16_t FloodNeighbour[MaxSamples][MaxNeighbours];
uint16_t BlockCount[MaxSamples];
uint8_t SampleCell[MaxSamples + 1];
SpatialHash<MaxSamples> SampleHash;
NearList NearLists[2][NearListEntries];

namespace {

int16_t BuiltArenaRadius;
int16_t BuiltBallRadius;

// A hexagonal lattice of spacing d holds one point per 0.866 d^2.
constexpr double HexArea = 0.8660254037844386;

// A point is blocked where a ball centred on it would touch a ball: within the collision
// distance, as the game's own rule has it. No free point then sees through the gap between two
// neighbouring balls of a trail (its middle lies one radius from each), and the grid's room is
// room a player can really enter; a lane exactly one ball wide keeps too few free points to
// count, which the search pays for by filling a little less tightly than it could.
// The points around a head that its next moves reach first: the seeds of its room.
constexpr double SeedRadii = 2.5;
// Neighbours are the points within this many lattice spacings.
constexpr double NeighbourSpacings = 1.45;

double BlockDistance() { return 2.0 * BallRadius - 1.0; }

void ForgetNearLists() {
  for (auto& lists : NearLists)
    for (NearList& list : lists) list.Count = -1;
}

// The bits of three coordinates interleaved: points in nearby cubes get nearby codes.
uint32_t MortonCode(uint32_t x, uint32_t y, uint32_t z) {
  uint32_t code = 0;
  for (int bit = 0; bit < 10; ++bit)
    code |= ((x >> bit) & 1u) << (3 * bit) | ((y >> bit) & 1u) << (3 * bit + 1) | ((z >> bit) & 1u) << (3 * bit + 2);
  return code;
}

// The points of order (count of them) in the order of their codes (below 2^30), those of equal
// codes in the order they come: a radix sort, ten bits a pass, each pass stable. (Short code of
// its own: the page downloads every byte.)
void OrderByCode(const uint32_t* code, int16_t* order, int count) {
  static int16_t spare[MaxSamples];
  for (int shift = 0; shift < 30; shift += 10) {
    int start[1025] = {};
    for (int i = 0; i < count; ++i) ++start[((code[order[i]] >> shift) & 1023u) + 1];
    for (int b = 0; b < 1024; ++b) start[b + 1] += start[b];
    for (int i = 0; i < count; ++i) spare[start[(code[order[i]] >> shift) & 1023u]++] = order[i];
    std::copy(spare, spare + count, order);
  }
}

// The floods' numbering: the points in the order of the cubes of about two spacings they lie
// in, along a Morton curve. Only where each point's state lies in memory changes, not the graph
// nor the order of any neighbour list, so every flood comes out the same.
void NumberForFloods(double spacing) {
  static uint32_t code[MaxSamples];
  static int16_t order[MaxSamples];
  const double cube = 2.0 * spacing;
  const double r = ArenaRadius;
  for (int i = 0; i < SampleCount; ++i) {
    auto cube_of = [&](double c) { return static_cast<uint32_t>(std::floor((c + r) / cube)); };
    code[i] = MortonCode(cube_of(SamplePoint[i].X), cube_of(SamplePoint[i].Y), cube_of(SamplePoint[i].Z));
    order[i] = static_cast<int16_t>(i);
  }
  OrderByCode(code, order, SampleCount);
  for (int f = 0; f < SampleCount; ++f) FloodIndex[order[f]] = static_cast<int16_t>(f);
  for (int i = 0; i < SampleCount; ++i) {
    int16_t* row = FloodNeighbour[FloodIndex[i]];
    for (int k = 0; k < MaxNeighbours; ++k) row[k] = k < NeighbourCount[i] ? FloodIndex[Neighbour[i][k]] : int16_t{NoPoint};
  }
}

}  // namespace

void BuildSampleGrid() {
  if (BuiltArenaRadius == ArenaRadius && BuiltBallRadius == BallRadius && SampleCount > 0) {
    ClearBlocks();
    return;
  }
  BuiltArenaRadius = ArenaRadius;
  BuiltBallRadius = BallRadius;
  ForgetNearLists();
  const double r = ArenaRadius;
  const double area = 4.0 * Pi * r * r;
  const double wanted = std::ceil(area / (HexArea * BallRadius * BallRadius));
  SampleCount = static_cast<int>(std::min<double>(wanted, MaxSamples));
  const double spacing = std::sqrt(area / (HexArea * SampleCount));
  const double neighbour_distance = NeighbourSpacings * spacing;
  ClearSpatialHash(SampleHash, std::max({neighbour_distance, SeedRadii * BallRadius, BlockDistance()}));

  // The Fibonacci lattice: equal steps of z, the golden angle round the axis. The software sine
  // and cosine are correctly rounded on every platform (the platform's are not, and differ
  // between libraries), so every build samples the same points and the computer plays alike.
  const double golden_angle = Pi * (3.0 - std::sqrt(5.0));
  for (int i = 0; i < SampleCount; ++i) {
    const double z = 1.0 - (2.0 * i + 1.0) / SampleCount;
    const double ring = std::sqrt(1.0 - z * z);
    const double angle = golden_angle * i;
    SamplePoint[i] = Vector3{r * ring * SoftCosine(angle), r * ring * SoftSine(angle), r * z};
    AddToSpatialHash(SampleHash, SamplePoint[i]);
  }
  for (int i = 0; i < SampleCount; ++i) {
    // The nearest few within reach, nearest first.
    struct Near {
      double Distance;
      int Index;
    } nearest[MaxNeighbours];
    int found = 0;
    VisitSamplesNear(SamplePoint[i], neighbour_distance, [&](int j) {
      if (j == i) return;
      const double dx = SamplePoint[j].X - SamplePoint[i].X;
      const double dy = SamplePoint[j].Y - SamplePoint[i].Y;
      const double dz = SamplePoint[j].Z - SamplePoint[i].Z;
      const Near candidate{dx * dx + dy * dy + dz * dz, j};
      int at = found < MaxNeighbours ? found++ : MaxNeighbours;
      if (at == MaxNeighbours) {
        if (candidate.Distance >= nearest[MaxNeighbours - 1].Distance) return;
        at = MaxNeighbours - 1;
      }
      while (at > 0 && (nearest[at - 1].Distance > candidate.Distance ||
                        (nearest[at - 1].Distance == candidate.Distance && nearest[at - 1].Index > j))) {
        nearest[at] = nearest[at - 1];
        --at;
      }
      nearest[at] = candidate;
    });
    NeighbourCount[i] = static_cast<uint8_t>(found);
    for (int k = 0; k < found; ++k) Neighbour[i][k] = static_cast<int16_t>(nearest[k].Index);
  }
  NumberForFloods(spacing);
  ClearBlocks();
}

void BlockAround(const Vector3& centre, int delta) {
  VisitSamplesNearOften(centre, BlockDistance(), NearReach::Block, [&](int i) {
    BlockCount[i] = static_cast<uint16_t>(BlockCount[i] + delta);
    SampleCell[FloodIndex[i]] = BlockCount[i] != 0 ? CellBlocked : uint8_t{0};
  });
}

void ClearBlocks() {
  std::fill(BlockCount, BlockCount + SampleCount, uint16_t{0});
  std::fill(SampleCell, SampleCell + SampleCount, uint8_t{0});
  SampleCell[NoPoint] = CellBlocked;
}

bool NearListHolds(const NearList& list, const Vector3& place) {
  return list.Count >= 0 && std::memcmp(&list.Place, &place, sizeof place) == 0;
}

NearList& NearListOf(const Vector3& place, NearReach reach) {
  uint64_t bits[3];
  std::memcpy(bits, &place, sizeof bits);
  const uint64_t mixed = (bits[0] * 0x9E3779B97F4A7C15ull) ^ (bits[1] * 0xC2B2AE3D27D4EB4Full) ^ (bits[2] * 0x165667B19E3779F9ull);
  return NearLists[static_cast<int>(reach)][(mixed >> 40) & (NearListEntries - 1)];
}

void ResetSampleGrid() {
  ForgetNearLists();
  SampleCount = 0;
  BuiltArenaRadius = BuiltBallRadius = 0;
}
