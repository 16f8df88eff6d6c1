// An in-process platform for the rendering tests: a surface that opens, and hooks that do nothing.
#include "fake_platform.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "game_fixture.h"
#include "render/sprites.h"
#include "shell/game_state.h"

namespace {

std::vector<DelayRecord> Delays;

const char* OpenSurface() { return nullptr; }
void Nothing() {}
void RecordDelay(uint16_t delay_ms) {
  const uint8_t* dac = DacRegisters();
  Delays.push_back({delay_ms, dac[0], dac[1], dac[2]});
}
void NoSoundHook(uint16_t) {}
void NoText(std::string_view) {}
[[noreturn]] void Exit(int status) {
  std::fprintf(stderr, "render test: the program tried to end with status %d\n", status);
  std::abort();
}

const PlatformBackend FakeBackend = {
    OpenSurface, Nothing, Nothing, Nothing, Nothing, Nothing, RecordDelay, NoSoundHook,
    Nothing,     Nothing, Nothing, Nothing, Nothing, NoText,  nullptr,     Exit,
};

}  // namespace

void OpenFakeSurface() {
  static bool opened = false;
  if (opened) return;
  RegisterBackend(&FakeBackend);
  InitGraph();
  opened = true;
}

const std::vector<DelayRecord>& DelayLog() { return Delays; }

void ClearDelayLog() { Delays.clear(); }

void PrepareBuffers() {
  OpenFakeSurface();
  if (Balls != nullptr) return;
  AllocateGameBuffers();
  std::atexit(ReleaseGameBuffers);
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
  Bar(468, 228, 491, 251);
  BuildBallSprite();
}
