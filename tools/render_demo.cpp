// Draws both views of a made-up match position and writes the surface as an indexed PNG:
// render_demo [PATH] (default docs/views.png).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "geometry/rotation.h"
#include "geometry/view_orientation.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/heap.h"
#include "platform/script/picture_file.h"
#include "render/palette.h"
#include "render/rasterizer.h"
#include "render/sprites.h"
#include "shell/game_state.h"

namespace {

// A back end with a surface in memory only: nothing is shown, and delays take no time.
const char* OpenSurface() { return nullptr; }
void Nothing() {}
void NoDelay(uint16_t) {}
void NoText(std::string_view) {}
[[noreturn]] void Exit(int status) { std::exit(status); }
const PlatformBackend DemoBackend = {
    OpenSurface, Nothing, Nothing, Nothing, Nothing, Nothing, NoDelay, NoDelay,
    Nothing,     Nothing, Nothing, Nothing, Nothing, NoText,  nullptr, Exit,
};

void AllocateBuffers() {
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

// One move the way the match makes it: turn the frame, orient the view, lay the ball at the
// view's front centre. No collision test: the trails may cross.
void Move(int p, double first, double second) {
  FrameY[p] = Rotate(FrameY[p], first, second, 0);
  FrameZ[p] = Rotate(FrameZ[p], first, second, 0);
  ComputeViewAngles(FrameY[p], FrameZ[p], ViewAngles[p]);
  const Angles& a = ViewAngles[p];
  ++BallCount;
  StoreBall(BallCount, Ball{RotateBack({0, 0, static_cast<double>(ArenaRadius)}, a.A, a.B, a.C),
                            static_cast<uint8_t>(p)});
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "docs/views.png";
  RegisterBackend(&DemoBackend);
  InitGraph();
  FillPalette();
  SetBasePaletteEntries();
  SetBankPaletteEntries();
  UploadPalette();
  AllocateBuffers();

  ArenaRadius = 110;
  BallRadius = 8;
  StepAngle = static_cast<double>(BallRadius) / ArenaRadius * 2;
  const uint8_t header[4] = {249, 0, 249, 0};
  std::memcpy(ArenaImage, header, sizeof header);
  BuildArena();
  BuildBallSprite();

  const double r = ArenaRadius;
  FrameY[0] = {0, r, 0};
  FrameZ[0] = {0, 0, r};
  FrameY[1] = {0, -r, 0};
  FrameZ[1] = {0, 0, -r};
  // Each player runs a long spiral of straight legs with right-angle turns, so the trails wrap
  // round the sphere and show on both sides of it in both views.
  const double s = StepAngle;
  const double headings[4][2] = {{s, 0}, {0, s}, {-s, 0}, {0, -s}};
  for (int leg = 0; leg < 24; ++leg) {
    const int length = 4 + leg;
    for (int n = 0; n < length && BallCount < 400; ++n)
      for (int p = 0; p < 2; ++p) {
        const int heading = p == 0 ? leg % 4 : 3 - leg % 4;
        Move(p, headings[heading][0], headings[heading][1]);
      }
  }
  // The last ball laid becomes a wreck, as after a crash.
  SetBallBank(BallCount, WreckBank);
  RenderViews();

  if (!WritePicture(path, SurfacePixels(), DacRegisters())) {
    std::fprintf(stderr, "render_demo: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("%d balls, written to %s\n", BallCount, path.c_str());
  return 0;
}
