// The sphere sampled: points spread evenly over the arena (a Fibonacci lattice) about one ball
// radius apart, each with its nearest neighbours, standing in for a grid of cells. A point is
// blocked while it lies within the collision distance of a ball: the search counts free points
// as room.
#pragma once
#include <cstdint>

#include "geometry/vector3.h"

constexpr int MaxSamples = 20000;
constexpr int MaxNeighbours = 8;

extern int SampleCount;
extern Vector3 SamplePoint[MaxSamples];
extern uint8_t NeighbourCount[MaxSamples];
extern int16_t Neighbour[MaxSamples][MaxNeighbours];
// The floods' own numbering of the points, in which points near each other on the sphere lie
// near each other in memory, so that a flood's front reads few cache lines: the number of each
// point, and by that number its neighbours (the same, in the same order), the rest of the eight
// naming NoPoint, a point always blocked.
extern int16_t FloodIndex[MaxSamples];
extern int16_t FloodNeighbour[MaxSamples][MaxNeighbours];
constexpr int NoPoint = MaxSamples;
// How many balls (listed or laid by the look-ahead) block each point; 0 is free.
extern uint16_t BlockCount[MaxSamples];
// One byte a point for the floods, by FloodIndex, read instead of the counts: CellBlocked while
// BlockCount is not 0 (kept so by BlockAround); the floods own the other bits and clear them as
// they end.
extern uint8_t SampleCell[MaxSamples + 1];
constexpr uint8_t CellBlocked = 0x80;

// Samples the sphere of ArenaRadius for BallRadius, unless it already is; every point free.
void BuildSampleGrid();
// Every point free.
void ClearBlocks();
// Adds delta (1 or -1) to the count of every point the ball at centre blocks, and marks or
// frees the points whose count leaves or reaches 0.
void BlockAround(const Vector3& centre, int delta);
// Calls visit(i) for every point i closer to place than distance (at most 1.6 ball radii).
template <typename Visit>
void VisitSamplesNear(const Vector3& place, double distance, Visit visit);
// The grid back to its start: nothing sampled.
void ResetSampleGrid();
// The same visits as VisitSamplesNear for the reaches the look-ahead asks about again and again
// (it lays and lifts the same balls and floods from the same heads many times a decision): the
// points found near a place are kept, in the order found, and visited from there the next time.
enum class NearReach : uint8_t { Block, Seed };
template <typename Visit>
void VisitSamplesNearOften(const Vector3& place, double distance, NearReach reach, Visit visit);

// Internals of VisitSamplesNear.
#include "computer/spatial_hash.h"
extern SpatialHash<MaxSamples> SampleHash;

template <typename Visit>
void VisitSamplesNear(const Vector3& place, double distance, Visit visit) {
  const double limit = distance * distance;
  VisitNearbyPoints(SampleHash, place, [&](int i) {
    const double dx = SamplePoint[i].X - place.X;
    const double dy = SamplePoint[i].Y - place.Y;
    const double dz = SamplePoint[i].Z - place.Z;
    if (dx * dx + dy * dy + dz * dz < limit) visit(i);
    return true;
  });
}

// Internals of VisitSamplesNearOften: a table by place, each entry the points found near one.
constexpr int NearListLength = 48;
constexpr int NearListEntries = 512;
struct NearList {
  Vector3 Place;
  int Count;  // -1 while the entry holds no place
  int16_t Points[NearListLength];
};
extern NearList NearLists[2][NearListEntries];
NearList& NearListOf(const Vector3& place, NearReach reach);
bool NearListHolds(const NearList& list, const Vector3& place);

template <typename Visit>
void VisitSamplesNearOften(const Vector3& place, double distance, NearReach reach, Visit visit) {
  NearList& list = NearListOf(place, reach);
  if (!NearListHolds(list, place)) {
    int count = 0;
    VisitSamplesNear(place, distance, [&](int i) {
      if (count < NearListLength) list.Points[count] = static_cast<int16_t>(i);
      ++count;
    });
    // A place with more points near it than an entry holds is visited the long way each time.
    if (count > NearListLength) {
      list.Count = -1;
      VisitSamplesNear(place, distance, visit);
      return;
    }
    list.Place = place;
    list.Count = count;
  }
  for (int k = 0; k < list.Count; ++k) visit(static_cast<int>(list.Points[k]));
}
