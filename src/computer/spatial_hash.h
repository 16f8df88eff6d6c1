// Points bucketed by the cube of space they lie in, so that the points near a place are found
// without going through all of them. The cube's edge is the largest distance ever asked about.
#pragma once
#include <cmath>
#include <cstdint>

#include "geometry/vector3.h"

constexpr int HashBuckets = 4096;

template <int Capacity>
struct SpatialHash {
  double CellSize;
  int Count;
  int32_t First[HashBuckets];
  int32_t Next[Capacity];
  int32_t CellKey[Capacity];
  Vector3 Point[Capacity];
};

namespace spatial_hash_detail {

inline int CellOf(double coordinate, double cell_size) { return static_cast<int>(std::floor(coordinate / cell_size)); }
// A cell's coordinates packed into one key; the arena spans far fewer than 256 cells a side.
inline int32_t KeyOf(int x, int y, int z) { return ((x & 255) << 16) | ((y & 255) << 8) | (z & 255); }
inline int BucketOf(int32_t key) { return static_cast<int>((static_cast<uint32_t>(key) * 2654435761u) >> 20) & (HashBuckets - 1); }

}  // namespace spatial_hash_detail

template <int Capacity>
void ClearSpatialHash(SpatialHash<Capacity>& hash, double cell_size) {
  hash.CellSize = cell_size;
  hash.Count = 0;
  for (int32_t& first : hash.First) first = -1;
}

// Adds a point; its number is the count of points added before it. Needs room for it.
template <int Capacity>
void AddToSpatialHash(SpatialHash<Capacity>& hash, const Vector3& point) {
  using namespace spatial_hash_detail;
  const int i = hash.Count++;
  const int32_t key = KeyOf(CellOf(point.X, hash.CellSize), CellOf(point.Y, hash.CellSize), CellOf(point.Z, hash.CellSize));
  const int bucket = BucketOf(key);
  hash.Point[i] = point;
  hash.CellKey[i] = key;
  hash.Next[i] = hash.First[bucket];
  hash.First[bucket] = i;
}

// Calls visit(i) once for each point i in the 27 cells around place: every point closer to
// place than the cell's edge, and some farther ones. Stops early when visit returns false.
template <int Capacity, typename Visit>
void VisitNearbyPoints(const SpatialHash<Capacity>& hash, const Vector3& place, Visit visit) {
  using namespace spatial_hash_detail;
  const int cx = CellOf(place.X, hash.CellSize);
  const int cy = CellOf(place.Y, hash.CellSize);
  const int cz = CellOf(place.Z, hash.CellSize);
  for (int x = cx - 1; x <= cx + 1; ++x)
    for (int y = cy - 1; y <= cy + 1; ++y)
      for (int z = cz - 1; z <= cz + 1; ++z) {
        const int32_t key = KeyOf(x, y, z);
        for (int32_t i = hash.First[BucketOf(key)]; i >= 0; i = hash.Next[i]) {
          if (hash.CellKey[i] == key && !visit(static_cast<int>(i))) return;
        }
      }
}
