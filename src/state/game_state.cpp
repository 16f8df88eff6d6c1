// Definitions of the shared state, its buffers and the packed ball list accessors.
#include "state/game_state.h"

#include <cstring>

#include "platform/heap.h"

// Keeps the shared state in plain globals, with the large tables in heap blocks and the balls
// packed as byte records. AllocateBuffers has to run before a ball is loaded or stored, and
// ReleaseBuffers hands back each block with the size it was taken with. ResetSharedState drops the
// pointers, so a release after it no longer reaches the blocks.
uint8_t* ArenaDepth;
uint8_t* ArenaImage;
uint8_t* Balls;
uint8_t* BallDepth;
uint8_t* BallShade;
uint8_t* ViewDepth[2];
uint8_t* ViewImage[2];
int16_t BallCount;
int16_t ArenaRadius;
int16_t BallRadius;
double StepAngle;
int16_t StepTicks;
Vector3 FrameY[2];
Vector3 FrameZ[2];
Angles ViewAngles[2];
MotionPair Motion[2];
bool WarpRequest[2];
int16_t Score[2];
int16_t CrashState;

namespace {

// Ball 1 is at byte 0 and ball 3 at byte 50; i must lie from 1 to MaxBalls.
uint8_t* Record(int16_t i) { return Balls + BallRecordSize * static_cast<std::size_t>(i - 1); }

void ReleaseBuffer(uint8_t*& buffer, std::size_t size_bytes) {
  FreeMem(buffer, size_bytes);
  buffer = nullptr;
}

}  // namespace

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

void ReleaseBuffers() {
  ReleaseBuffer(ArenaDepth, DepthMapSize);
  ReleaseBuffer(ArenaImage, ImageBlockSize);
  for (int p = 0; p < 2; ++p) {
    ReleaseBuffer(ViewDepth[p], DepthMapSize);
    ReleaseBuffer(ViewImage[p], ImageBlockSize);
  }
  ReleaseBuffer(BallDepth, SpriteTableSize);
  ReleaseBuffer(BallShade, SpriteTableSize);
  ReleaseBuffer(Balls, BallListSize);
}

void SetMatchSteps() {
  // Multiplying by 2 is exact, so this is the double nearest 2 * BallRadius / ArenaRadius.
  StepAngle = static_cast<double>(BallRadius) / static_cast<double>(ArenaRadius) * 2;
  // Whole division: radius 8 gives 2 ticks, and radius 3 is the smallest that gives any.
  StepTicks = static_cast<int16_t>(BallRadius / 3);
}

void ResetSharedState() {
  ArenaDepth = ArenaImage = Balls = BallDepth = BallShade = nullptr;
  for (int p = 0; p < 2; ++p) {
    ViewDepth[p] = ViewImage[p] = nullptr;
    FrameY[p] = FrameZ[p] = Vector3{};
    ViewAngles[p] = Angles{};
    Motion[p] = MotionPair{};
    WarpRequest[p] = false;
    Score[p] = 0;
  }
  BallCount = 0;
  ArenaRadius = BallRadius = StepTicks = 0;
  StepAngle = 0.0;
  // Zero differs from Playing, which is -1, and equals the index of player 1.
  CrashState = 0;
}

Ball LoadBall(int16_t i) {
  Ball ball;
  std::memcpy(&ball.Position, Record(i), sizeof ball.Position);
  ball.Bank = Record(i)[sizeof ball.Position];
  return ball;
}

// Position and Bank are copied separately because a Ball in memory is padded beyond the 25 bytes
// of a record; copying it whole would overwrite the start of the next ball.
void StoreBall(int16_t i, const Ball& ball) {
  std::memcpy(Record(i), &ball.Position, sizeof ball.Position);
  Record(i)[sizeof ball.Position] = ball.Bank;
}

uint8_t BallBank(int16_t i) { return Record(i)[sizeof(Vector3)]; }

void SetBallBank(int16_t i, uint8_t bank) { Record(i)[sizeof(Vector3)] = bank; }
