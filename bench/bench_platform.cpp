// The setting of the benchmarks: a platform with no presentation, the nine buffers, and ball
// lists laid the way moves lay them.
#include "bench_platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "baseline_rasterizer.h"
#include "game_fixture.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "render/rasterizer.h"
#include "state/game_state.h"

void PrepareBenchPlatform() {
  if (Balls != nullptr) return;
  OpenQuietSurface();
  AllocateBuffers();
}

void UseBenchSizes(int16_t arena_radius, int16_t ball_radius) {
  PrepareBenchPlatform();
  UseSizes(arena_radius, ball_radius);
}

bool RenderViewsMatchesBaseline() {
  static uint8_t image[2][ImageBlockSize], depth[2][DepthMapSize];
  RenderViewsBaseline();
  for (int p = 0; p < 2; ++p) {
    std::memcpy(image[p], ViewImage[p], ImageBlockSize);
    std::memcpy(depth[p], ViewDepth[p], DepthMapSize);
  }
  RenderViews();
  for (int p = 0; p < 2; ++p) {
    if (std::memcmp(image[p], ViewImage[p], ImageBlockSize) != 0) return false;
    if (std::memcmp(depth[p], ViewDepth[p], DepthMapSize) != 0) return false;
  }
  return true;
}
