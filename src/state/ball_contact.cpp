// The collision rule, shared by the player step and the computer player's look-ahead.
#include "state/ball_contact.h"

#include "geometry/extended.h"
#include "state/game_state.h"

namespace {

// How far the double squared distance may stand from the extended one, relative to
// hit_distance squared, and still decide. With u = 2^-53 (a double's rounding) and w = 2^-64
// (the extended type's), against the true squared distance S of the true differences:
// - in doubles each difference is off by at most u, its square by 3u, and the two sums add u
//   each, so S_d lies within 5.02u S of S (every term is positive, so the errors are relative to
//   the sum; a double that overflows gives infinity, which only a huge S makes);
// - in extended precision S_e lies within 5.02w S of S, and its root, rounded once, is below the
//   integer h exactly when S_e lies below some B^2 with h^2 (1 - 2^-63) <= B^2 <= h^2.
// So S_d < h^2 (1 - m) implies S_e < h^2 (1 - m + 5.1u) < B^2 (touching), and
// S_d > h^2 (1 + m) implies S_e > h^2 (1 + m - 5.1u) > h^2 (apart), for any m >= 5.1u + 2^-63.
// m = 2^-48 is 6 times that (and h^2 (1 +- m), rounded, moves by u more).
constexpr double RelativeMargin = 0x1p-48;

}  // namespace

ContactVerdict BallsTouchInDoubles(const Vector3& older, const Vector3& newer, int hit_distance) {
  const double dx = older.X - newer.X;
  const double dy = older.Y - newer.Y;
  const double dz = older.Z - newer.Z;
  const double squared = (dx * dx + dy * dy) + dz * dz;
  const double limit = static_cast<double>(hit_distance) * hit_distance;
  if (squared < limit * (1 - RelativeMargin)) return ContactVerdict::Touching;
  if (squared > limit * (1 + RelativeMargin)) return ContactVerdict::Apart;
  // Near the limit, or a NaN.
  return ContactVerdict::Unsure;
}

bool BallsTouchExactly(const Vector3& older, const Vector3& newer, int16_t hit_distance) {
  const Extended dx = static_cast<Extended>(older.X) - newer.X;
  const Extended dy = static_cast<Extended>(older.Y) - newer.Y;
  const Extended dz = static_cast<Extended>(older.Z) - newer.Z;
  const Extended d = SquareRoot((dx * dx + dy * dy) + dz * dz);
  return d < hit_distance;
}

bool BallsTouch(const Vector3& older, const Vector3& newer) {
  // Formed in 16-bit arithmetic; an exact integer, compared with the extended distance.
  const int16_t hit_distance = static_cast<int16_t>(2 * BallRadius - 1);
  if (hit_distance > 0) {
    const ContactVerdict verdict = BallsTouchInDoubles(older, newer, hit_distance);
    if (verdict != ContactVerdict::Unsure) return verdict == ContactVerdict::Touching;
  }
  return BallsTouchExactly(older, newer, hit_distance);
}
