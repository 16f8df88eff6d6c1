// The room of each player: the free points of the sampled sphere that each head reaches first.
#pragma once
#include <cstdint>

#include "geometry/vector3.h"

struct Territory {
  int Lead;        // points player `me` reaches first less those the other reaches first
  bool Separated;  // no free point is reachable by both
  int Room[2];     // free points each reaches first (all it can reach when separated), by player
  // Links from each player's points to free neighbours, by player: open room has many a
  // point, a corridor or a dead end few, so it tells room to move in from room to pass through.
  int Links[2];
};

// Breadth-first from both heads at once over the free points (BlockCount 0); the room of a
// player is what it owns, all it can reach when the two are separated. Counts every point it
// takes from a queue in TerritoryVisits, the measure of the search's budget.
Territory MeasureTerritory(const Vector3 heads[2], uint8_t me);
extern int64_t TerritoryVisits;
// The same within reach (INT_MAX: the whole sphere): once the points it has queued number reach
// or more as it finishes a layer of distance from the heads, the flood stops, and the room and
// links are those of the layers it took, the nearest (Separated means nothing then). Unless
// TerritoryVisits would pass limit: then the flood stops as soon as that is certain, leaving
// TerritoryVisits past limit and a Territory that means nothing, for a search that throws away
// whatever it finds once its budget is spent.
Territory MeasureTerritoryWithin(const Vector3 heads[2], uint8_t me, int64_t limit, int reach);
