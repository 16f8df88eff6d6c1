// The player step's turn of the frame and placing of the ball, on a copy of a player's head.
#include "computer/head_motion.h"

#include <cmath>

#include "geometry/rotation.h"
#include "geometry/view_orientation.h"

namespace {

// The sines of the four headings' turns and of the two half turns of a warp, taken once per
// StepAngle: RotateBySines with them gives exactly what Rotate gives.
TurnSines HeadingTurn[HeadingCount];
TurnSines WarpAboutX;
TurnSines WarpAboutY;

Vector3 FrontBall(const Vector3& frame_y, const Vector3& frame_z, bool exact) {
  if (exact) {
    Angles angles;
    ComputeViewAngles(frame_y, frame_z, angles);
    return RotateBack(Vector3{0.0, 0.0, static_cast<double>(ArenaRadius)}, angles.A, angles.B, angles.C);
  }
  // The view turns the world by an orthogonal turn whose columns are the frame (and their
  // cross product); the front centre's world place is its third row, scaled by the radius.
  const double r = ArenaRadius;
  const double x_of_z = (frame_y.X * frame_z.Y - frame_y.Y * frame_z.X) / r;
  return Vector3{x_of_z, frame_y.Z, frame_z.Z};
}

}  // namespace

void PrepareHeadMotion() {
  for (int h = 0; h < HeadingCount; ++h) {
    const MotionPair m = MotionOf(static_cast<Heading>(h));
    HeadingTurn[h] = SinesOf(m.First, m.Second, 0.0);
  }
  WarpAboutX = SinesOf(Pi, 0.0, 0.0);
  WarpAboutY = SinesOf(0.0, Pi, 0.0);
}

MotionPair MotionOf(Heading heading) {
  switch (heading) {
    case Heading::Up: return {StepAngle, 0.0};
    case Heading::Down: return {-StepAngle, 0.0};
    case Heading::Left: return {0.0, StepAngle};
    case Heading::Right: return {0.0, -StepAngle};
  }
  return {StepAngle, 0.0};
}

Heading HeadingOf(const MotionPair& motion) {
  if (std::fabs(motion.First) < std::fabs(motion.Second)) return motion.Second > 0 ? Heading::Left : Heading::Right;
  return motion.First < 0 ? Heading::Down : Heading::Up;
}

Heading ReverseOf(Heading heading) {
  switch (heading) {
    case Heading::Up: return Heading::Down;
    case Heading::Down: return Heading::Up;
    case Heading::Left: return Heading::Right;
    case Heading::Right: return Heading::Left;
  }
  return Heading::Down;
}

Head CurrentHead(uint8_t player) {
  // The newest ball of a player lies at the front centre of its view, where the step put it.
  return Head{FrameY[player], FrameZ[player], Motion[player], FrontBall(FrameY[player], FrameZ[player], true)};
}

Head MovedHead(const Head& head, HeadMove move, bool exact) {
  Head next = head;
  next.Motion = MotionOf(move.Towards);
  const TurnSines* turn = &HeadingTurn[static_cast<int>(move.Towards)];
  if (move.Warp) {
    // Half a turn about the axis of the heading, as the player step warps.
    turn = std::fabs(next.Motion.First) < std::fabs(next.Motion.Second) ? &WarpAboutY : &WarpAboutX;
  }
  next.FrameY = RotateBySines(head.FrameY, *turn);
  next.FrameZ = RotateBySines(head.FrameZ, *turn);
  next.Position = FrontBall(next.FrameY, next.FrameZ, exact);
  return next;
}

bool BringMoveTo(HeadMove moves[], int from, int count, const HeadMove& move) {
  for (int m = from; m < count; ++m) {
    if (!SameMove(moves[m], move)) continue;
    for (int j = m; j > from; --j) moves[j] = moves[j - 1];
    moves[from] = move;
    return true;
  }
  return false;
}
