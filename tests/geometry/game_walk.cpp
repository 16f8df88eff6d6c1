// Plays moves straight through the game's own step (the turn or warp, the view orientation, the
// new ball, the collision test, the redraw) at random sizes and turns from a seed, and prints
// every value the formulas made, in hex: the backdrop, sprite and dot tables, each new ball,
// both view angles, the crash state, and the views. Built once with each extended type, the
// builds must print the same.
// Usage: game_walk SEED MOVES
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "game_fixture.h"
#include "match/player_step.h"
#include "render/lettering.h"
#include "state/game_state.h"

namespace {

uint64_t Bits(double x) {
  uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// FNV-1a of a block, enough to tell two tables apart.
uint64_t Hash(const uint8_t* data, std::size_t size) {
  uint64_t hash = 14695981039346656037ull;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
  return hash;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: game_walk SEED MOVES\n", stderr);
    return 2;
  }
  std::mt19937_64 random(std::strtoull(argv[1], nullptr, 10));
  const long moves = std::strtol(argv[2], nullptr, 10);
  OpenQuietSurface();
  AllocateBuffers();
  BuildDots();
  std::printf("dots %016" PRIx64 " %016" PRIx64 "\n", Hash(BigDot, sizeof BigDot), Hash(SmallDot, sizeof SmallDot));
  const auto arena = static_cast<int16_t>(50 + 5 * static_cast<int>(random() % 13));
  const auto ball = static_cast<int16_t>(3 + random() % 10);
  UseSizes(arena, ball);
  std::printf("sizes %d %d arena %016" PRIx64 " %016" PRIx64 " sprite %016" PRIx64 " %016" PRIx64 "\n", arena, ball,
              Hash(ArenaImage, ImageBlockSize), Hash(ArenaDepth, DepthMapSize), Hash(BallShade, SpriteTableSize),
              Hash(BallDepth, SpriteTableSize));
  for (long move = 0; move < moves && BallCount < MaxBalls; ++move) {
    const auto p = static_cast<uint8_t>(move % 2);
    const uint64_t choice = random() % 16;
    // Mostly straight on, sometimes a turn either way on either axis, now and then a warp.
    if (choice < 4) Motion[p] = choice % 2 == 0 ? MotionPair{StepAngle * (choice < 2 ? 1 : -1), 0.0}
                                                : MotionPair{0.0, StepAngle * (choice < 2 ? 1 : -1)};
    if (choice == 15) WarpRequest[p] = true;
    if (Motion[p].First == 0 && Motion[p].Second == 0) Motion[p] = {StepAngle, 0.0};
    CrashState = -1;
    PlayerStep(p);
    const Vector3 v = LoadBall(BallCount).Position;
    const Angles& a = ViewAngles[p];
    std::printf("%d %016" PRIx64 " %016" PRIx64 " %016" PRIx64 " angles %016" PRIx64 " %016" PRIx64 " %016" PRIx64
                " crash %d\n",
                BallCount, Bits(v.X), Bits(v.Y), Bits(v.Z), Bits(a.A), Bits(a.B), Bits(a.C), CrashState);
  }
  std::printf("views %016" PRIx64 " %016" PRIx64 "\n", Hash(ViewImage[0], ImageBlockSize), Hash(ViewImage[1], ImageBlockSize));
  ReleaseBuffers();
  return 0;
}
