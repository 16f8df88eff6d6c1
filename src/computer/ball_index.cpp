// The listed balls in a spatial hash whose cells are one collision distance wide, and their
// marks on the sampled sphere, both kept up one move at a time.
#include "computer/ball_index.h"

#include <cstring>

#include "computer/sample_grid.h"
#include "computer/spatial_hash.h"
#include "state/ball_contact.h"
#include "state/game_state.h"

namespace {

SpatialHash<MaxBalls> ListedBalls;
int16_t Followed;

bool SamePlace(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

void ForgetBallList() {
  Followed = 0;
  // A touching ball lies closer than 2 * BallRadius - 1, so within the 27 cells of this edge.
  ClearSpatialHash(ListedBalls, 2.0 * BallRadius);
  ClearBlocks();
}

void FollowBallList() {
  bool same = Followed <= BallCount && ListedBalls.CellSize == 2.0 * BallRadius;
  for (int16_t i = 1; same && i <= Followed; ++i) same = SamePlace(ListedBalls.Point[i - 1], LoadBall(i).Position);
  if (!same) ForgetBallList();
  for (int16_t i = static_cast<int16_t>(Followed + 1); i <= BallCount; ++i) {
    const Vector3 centre = LoadBall(i).Position;
    AddToSpatialHash(ListedBalls, centre);
    BlockAround(centre, 1);
  }
  Followed = BallCount;
}

bool TouchesListedBall(const Vector3& centre) {
  bool touches = false;
  VisitNearbyPoints(ListedBalls, centre, [&](int i) {
    touches = BallsTouch(ListedBalls.Point[i], centre);
    return !touches;
  });
  return touches;
}
