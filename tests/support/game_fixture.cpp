// Game state set up by hand for tests, benchmarks and tools.
#include "game_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "geometry/rotation.h"
#include "geometry/view_orientation.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/heap.h"
#include "render/sprites.h"
#include "shell/game_state.h"

namespace {

const char* OpenSurface() { return nullptr; }
void Nothing() {}
void NoDelay(uint16_t) {}
void NoText(std::string_view) {}
[[noreturn]] void Exit(int status) {
  std::fprintf(stderr, "the program ended with status %d\n", status);
  std::exit(status);
}
const PlatformBackend QuietBackend = {
    OpenSurface, Nothing, Nothing, Nothing, Nothing, Nothing, NoDelay, NoDelay,
    Nothing,     Nothing, Nothing, Nothing, Nothing, NoText,  nullptr, Exit,
};

}  // namespace

void OpenQuietSurface() {
  RegisterBackend(&QuietBackend);
  InitGraph();
}

void AllocateGameBuffers() {
  ArenaDepth = GetMem(DepthMapSize);
  ArenaImage = GetMem(ImageBlockSize);
  Balls = GetMem(BallListSize);
  BallDepth = GetMem(SpriteTableSize);
  BallShade = GetMem(SpriteTableSize);
  for (int p = 0; p < 2; ++p) {
    ViewDepth[p] = GetMem(DepthMapSize);
    ViewImage[p] = GetMem(ImageBlockSize);
  }
}

void ReleaseGameBuffers() {
  FreeMem(ArenaDepth, DepthMapSize);
  FreeMem(ArenaImage, ImageBlockSize);
  for (int p = 0; p < 2; ++p) {
    FreeMem(ViewDepth[p], DepthMapSize);
    FreeMem(ViewImage[p], ImageBlockSize);
    ViewDepth[p] = ViewImage[p] = nullptr;
  }
  FreeMem(BallDepth, SpriteTableSize);
  FreeMem(BallShade, SpriteTableSize);
  FreeMem(Balls, BallListSize);
  ArenaDepth = ArenaImage = BallDepth = BallShade = Balls = nullptr;
}

void UseSizes(int16_t arena_radius, int16_t ball_radius) {
  ArenaRadius = arena_radius;
  BallRadius = ball_radius;
  StepAngle = static_cast<double>(BallRadius) / ArenaRadius * 2;
  ClearArenaBuffers();
  BuildArena();
  ClearSpriteTables();
  SetFillStyle(SolidFill, 0);
  Bar(468, 228, 492, 252);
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
        const int heading = p == 0 ? leg % 4 : 3 - leg % 4;
        LayMove(p, headings[heading][0], headings[heading][1]);
      }
  }
}
