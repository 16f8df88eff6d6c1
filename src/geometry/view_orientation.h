// The angles that orient a player's view, derived from the player's frame vectors.
#pragma once
#include "geometry/vector3.h"

// From frame_y and frame_z (the world's y and z axes as they lie in the view, length
// ArenaRadius) finds angles so that Rotate maps world z onto frame_z and world y onto frame_y.
void ComputeViewAngles(const Vector3& frame_y, const Vector3& frame_z, Angles& angles);
