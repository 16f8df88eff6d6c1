// The ball list as the computer follows it: bucketed by place for the look-ahead's collision
// tests, and marked on the sampled sphere as blocked points.
#pragma once
#include "geometry/vector3.h"

// Brings the index and the blocked points up to the ball list as it stands: only the balls
// added since the last call, unless the list changed otherwise (a new round), then all of it.
void FollowBallList();
// Forgets every ball followed (after the sphere was sampled anew).
void ForgetBallList();
// The game's collision test of a new ball at centre against every followed ball: true when one
// of them touches it (BallsTouch).
bool TouchesListedBall(const Vector3& centre);
