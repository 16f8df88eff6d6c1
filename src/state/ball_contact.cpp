// The collision rule, shared by the player step and the computer player's look-ahead.
#include "state/ball_contact.h"

#include <cstdint>

#include "geometry/extended.h"
#include "state/game_state.h"

bool BallsTouch(const Vector3& older, const Vector3& newer) {
  // Formed in 16-bit arithmetic; an exact integer, compared with the extended distance.
  const int16_t hit_distance = static_cast<int16_t>(2 * BallRadius - 1);
  const Extended dx = static_cast<Extended>(older.X) - newer.X;
  const Extended dy = static_cast<Extended>(older.Y) - newer.Y;
  const Extended dz = static_cast<Extended>(older.Z) - newer.Z;
  const Extended d = SquareRoot((dx * dx + dy * dy) + dz * dz);
  return d < hit_distance;
}
