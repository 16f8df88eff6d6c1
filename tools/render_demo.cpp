// Draws both views of a made-up match position and writes the surface as an indexed PNG:
// render_demo [PATH] (default docs/views.png).
#include <cstdio>
#include <string>

#include "game_fixture.h"
#include "platform/backend.h"
#include "platform/files/picture_file.h"
#include "render/palette.h"
#include "render/rasterizer.h"
#include "state/game_state.h"

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "docs/views.png";
  OpenQuietSurface();
  FillPalette();
  SetBasePaletteEntries();
  SetBankPaletteEntries();
  UploadPalette();
  AllocateBuffers();
  UseSizes(110, 8);
  LaySpiralTrails(400);
  // The last ball laid becomes a wreck, as after a crash.
  SetBallBank(BallCount, WreckBank);
  RenderViews();

  std::string reason;
  if (!WritePicture(path, SurfacePixels(), DacRegisters(), reason)) {
    std::fprintf(stderr, "render_demo: cannot write %s: %s\n", path.c_str(), reason.c_str());
    return 1;
  }
  std::printf("%d balls, written to %s\n", BallCount, path.c_str());
  return 0;
}
