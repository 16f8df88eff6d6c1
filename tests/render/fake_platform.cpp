// An in-process platform for the rendering tests: a surface that opens, and hooks that do nothing.
#include "fake_platform.h"

#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "quiet_backend.h"
#include "render/sprites.h"
#include "state/game_state.h"

namespace {

// Entries pile up for the whole process, across tests, until ClearDelayLog empties them.
std::vector<DelayRecord> Delays;

// Returns at once instead of waiting, and copies the first three DAC bytes, so a fade leaves one
// colour sample per delay in the log.
void RecordDelay(uint16_t delay_ms) {
  const uint8_t* dac = DacRegisters();
  Delays.push_back({delay_ms, dac[0], dac[1], dac[2]});
}
// The hook must not return, so an attempt to exit becomes a message and an abort rather than a
// quiet end to the test run.
[[noreturn]] void AbortTest(int status) {
  std::fprintf(stderr, "render test: the program tried to end with status %d\n", status);
  std::abort();
}

// The quiet back end, with every delay noted and no way out.
const PlatformBackend RenderTestBackend = [] {
  // Starts from a copy, so QuietBackend itself keeps its own Delay and Exit.
  PlatformBackend backend = QuietBackend;
  backend.Delay = RecordDelay;
  backend.Exit = AbortTest;
  return backend;
}();

}  // namespace

void OpenFakeSurface() {
  static bool opened = false;
  if (opened) return;
  RegisterBackend(&RenderTestBackend);
  InitGraph();
  opened = true;
}

const std::vector<DelayRecord>& DelayLog() { return Delays; }

void ClearDelayLog() { Delays.clear(); }

void PrepareBuffers() {
  OpenFakeSurface();
  // Balls stands for the whole set of buffers; returning here also keeps ReleaseBuffers from being
  // registered with atexit twice.
  if (Balls != nullptr) return;
  AllocateBuffers();
  std::atexit(ReleaseBuffers);
}

void MakeArena(int16_t arena_radius) {
  PrepareBuffers();
  ArenaRadius = arena_radius;
  ClearArenaBuffers();
  BuildArena();
}

void MakeBallSprite(int16_t ball_radius) {
  PrepareBuffers();
  BallRadius = ball_radius;
  ClearSpriteTables();
  SetFillStyle(SolidFill, 0);
  Bar(PreviewSquare.Left, PreviewSquare.Top, PreviewSquare.Right, PreviewSquare.Bottom);
  BuildBallSprite();
}
