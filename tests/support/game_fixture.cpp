// Game state set up by hand for tests, benchmarks and tools.
#include "game_fixture.h"

#include "geometry/rotation.h"
#include "geometry/view_orientation.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "quiet_backend.h"
#include "render/sprites.h"
#include "shell/game_reset.h"
#include "state/game_state.h"

// Puts the game's shared state into a known position without a match being played. The surface
// comes first, then the sizes, which rebuild the arena and sprite and empty the ball list; moves
// then append balls. FrameY, FrameZ and ViewAngles carry over, so a player's next move starts
// where the last one ended.
void OpenQuietSurface() {
  ResetPlatformCore();
  ResetGame();
  RegisterBackend(&QuietBackend);
  InitGraph();
}

void UseSizes(int16_t arena_radius, int16_t ball_radius) {
  ArenaRadius = arena_radius;
  BallRadius = ball_radius;
  SetMatchSteps();
  ClearArenaBuffers();
  BuildArena();
  ClearSpriteTables();
  SetFillStyle(SolidFill, 0);
  Bar(PreviewSquare.Left, PreviewSquare.Top, PreviewSquare.Right, PreviewSquare.Bottom);
  BuildBallSprite();
  BallCount = 0;
  const double r = ArenaRadius;
  FrameY[0] = {0, r, 0};
  FrameZ[0] = {0, 0, r};
  FrameY[1] = {0, -r, 0};
  FrameZ[1] = {0, 0, -r};
  for (int p = 0; p < 2; ++p) ComputeViewAngles(FrameY[p], FrameZ[p], ViewAngles[p]);
}

void LayMove(int p, double first, double second) {
  FrameY[p] = Rotate(FrameY[p], first, second, 0);
  FrameZ[p] = Rotate(FrameZ[p], first, second, 0);
  ComputeViewAngles(FrameY[p], FrameZ[p], ViewAngles[p]);
  const Angles& a = ViewAngles[p];
  ++BallCount;
  // BallCount has just been raised, so the first ball is number 1. The front centre (0, 0,
  // ArenaRadius) is turned back by the angles computed above, so they must already match the new
  // frame.
  StoreBall(BallCount, Ball{RotateBack({0, 0, static_cast<double>(ArenaRadius)}, a.A, a.B, a.C),
                            static_cast<uint8_t>(p)});
}

void LaySpiralTrails(int16_t ball_count) {
  const double s = StepAngle;
  const double headings[4][2] = {{s, 0}, {0, s}, {-s, 0}, {0, -s}};
  for (int leg = 0; BallCount < ball_count; ++leg) {
    // Legs grow to a little more than a great circle, then start short again.
    const int length = 4 + leg % 40;
    for (int n = 0; n < length; ++n)
      for (int p = 0; p < 2 && BallCount < ball_count; ++p) {
        // Player 1 takes the headings in reverse: on leg 1 player 0 uses heading 1 and player 1
        // heading 2.
        const int heading = p == 0 ? leg % 4 : 3 - leg % 4;
        LayMove(p, headings[heading][0], headings[heading][1]);
      }
  }
}
