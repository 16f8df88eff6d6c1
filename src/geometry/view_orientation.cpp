// The angles that orient a player's view, derived from the player's frame vectors.
#include "geometry/view_orientation.h"

#include "geometry/extended.h"
#include "geometry/rotation.h"

namespace {
// Above this the trial sign of C is taken to be the wrong one.
constexpr Extended WrongTurnThreshold = ZOLT_EXTENDED_CONSTANT(1e-5L, 0xA7C5AC471B478423, 0x3FEE);
}  // namespace

void ComputeViewAngles(const Vector3& frame_y, const Vector3& frame_z, Angles& angles) {
  const Vector3& f = frame_z;
  const Vector3& g = frame_y;

  // Elevation of F out of the view's y-z plane.
  const Extended from_x_axis = AngleBetween(f, Vector3{1, 0, 0});
  const double b = static_cast<double>(HalfPiExtended - from_x_axis);

  // Angle of F's projection on the y-z plane, measured from +z.
  double a = 0.0;
  if (f.Y != 0.0 || f.Z != 0.0) {
    a = AngleBetween(Vector3{0, f.Y, f.Z}, Vector3{0, 0, 1});
    // Only a strictly negative F.Y flips the sign; -0 counts as not less than 0.
    if (f.Y < 0.0) a = -a;
  }
  // Otherwise F lies on the view's x axis and its projection has no direction. Every A then gives
  // the same view once C below completes the orientation, so A = 0 instead of the 0/0 quotient.

  Vector3 w = Rotate(Vector3{0, 1, 0}, a, b, 0.0);
  double c = AngleBetween(w, g);

  w = Vector3{0, 1, 0};
  w = Rotate(w, a, b, c);
  // The sign of the turn about F is found by one trial: when +C misses G, -C is taken unchecked.
  if (static_cast<Extended>(AngleBetween(w, g)) > WrongTurnThreshold) c = -c;

  angles = Angles{a, b, c};
}
