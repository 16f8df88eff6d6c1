// The collision rule of the game: when a new ball touches an older one.
#pragma once
#include "geometry/vector3.h"

// True when the two ball centres lie closer than one ball diameter less one pixel (BallRadius),
// the distance formed in extended precision and compared with that exact integer.
bool BallsTouch(const Vector3& older, const Vector3& newer);
