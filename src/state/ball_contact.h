// The collision rule of the game: when a new ball touches an older one.
#pragma once
#include <cstdint>

#include "geometry/vector3.h"

// True when the two ball centres lie closer than one ball diameter less one pixel (BallRadius),
// the distance formed in extended precision and compared with that exact integer. Decided in
// doubles where they leave no doubt (BallsTouchInDoubles), in extended precision otherwise.
bool BallsTouch(const Vector3& older, const Vector3& newer);

// What the double computation alone says of BallsTouch.
enum class ContactVerdict { Apart, Touching, Unsure };

// BallsTouch's answer for centres closer than hit_distance (which must be positive) from the
// squared distance formed in doubles, or Unsure when that lies too near hit_distance squared for
// its error bound to decide (or is not a number).
ContactVerdict BallsTouchInDoubles(const Vector3& older, const Vector3& newer, int hit_distance);

// BallsTouch formed in extended precision throughout, for any hit_distance.
bool BallsTouchExactly(const Vector3& older, const Vector3& newer, int16_t hit_distance);
