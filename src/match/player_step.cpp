// One move of one player: the turn of the frame, the new ball, the collision test, the redraw
// and the move click.
#include "match/player_step.h"

#include <cmath>
#include <cstdio>

#include "geometry/rotation.h"
#include "geometry/view_orientation.h"
#include "platform/console.h"
#include "platform/invariant.h"
#include "render/rasterizer.h"
#include "state/ball_contact.h"
#include "state/game_state.h"

namespace {

// Turns both frame vectors of player in place by the same three angles, FrameY first.
void TurnFrame(uint8_t player, double a, double b, double c) {
  FrameY[player] = Rotate(FrameY[player], a, b, c);
  FrameZ[player] = Rotate(FrameZ[player], a, b, c);
}

}  // namespace

// Every older ball is tested, even after a hit.
void TestNewBall(uint8_t player) {
  const Vector3 n = LoadBall(BallCount).Position;
  for (int16_t i = 1; i <= BallCount - 1; ++i) {
    if (BallsTouch(LoadBall(i).Position, n)) CrashState = player;
  }
}

void PlayerStep(uint8_t player) {
  if (WarpRequest[player]) {
    // Half a turn about the axis of the current heading: the player lands on the far side of
    // the sphere and keeps going the same way on its view.
    if (std::fabs(Motion[player].First) < std::fabs(Motion[player].Second)) {
      TurnFrame(player, 0.0, Pi, 0.0);
    } else {
      TurnFrame(player, Pi, 0.0, 0.0);
    }
    WarpRequest[player] = false;
  } else {
    TurnFrame(player, Motion[player].First, Motion[player].Second, 0.0);
  }

  ++BallCount;
  if (BallCount > MaxBalls) {
    std::fputs("zolt2: the ball list is full (2000 balls); the match cannot go on\n", stderr);
    Halt(1);
  }
  ZOLT_INVARIANT(BallCount >= 1 && BallCount <= MaxBalls, "BallCount out of 1..2000 after a move");

  ComputeViewAngles(FrameY[player], FrameZ[player], ViewAngles[player]);
  const Angles& angles = ViewAngles[player];
  const Vector3 front = {0.0, 0.0, static_cast<double>(ArenaRadius)};
  StoreBall(BallCount, Ball{RotateBack(front, angles.A, angles.B, angles.C), player});
  ZOLT_INVARIANT(std::fabs(std::hypot(LoadBall(BallCount).Position.X, LoadBall(BallCount).Position.Y,
                                      LoadBall(BallCount).Position.Z) - ArenaRadius) <= 1e-9 * ArenaRadius,
                 "a new ball lies off the arena sphere");

  TestNewBall(player);

  RenderViews();
  Sound(1000);
  Delay(1);
  NoSound();
}
