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
