// State shared by several subsystems: the buffers, the ball list, the match parameters and the
// per-player records (index 0 is player 1, index 1 player 2). All of it is zero at start, and
// this module owns the buffers' allocation and release.
#pragma once
#include <cstddef>
#include <cstdint>

#include "geometry/vector3.h"

constexpr std::size_t DepthMapSize = 62500;     // 250 x 250, column by column
constexpr std::size_t ImageBlockSize = 62504;   // header 249, 0, 249, 0, then row by row
constexpr int SpriteSide = 24;                  // room for the largest ball, radius 12
constexpr std::size_t SpriteTableSize = SpriteSide * SpriteSide;  // column by column
constexpr std::size_t BallRecordSize = 25;      // packed: X, Y, Z doubles, then Bank
constexpr int16_t MaxBalls = 2000;
constexpr std::size_t BallListSize = BallRecordSize * MaxBalls;
constexpr int16_t ViewSize = 250;
// The sphere's centre in a view (and in the backdrop), column and row; and the depth of the
// plane through it, the middle of the depth range.
constexpr int ViewCentre = ViewSize / 2;
constexpr int DepthOfCentrePlane = 127;

// Banks of the ball list: player 1, player 2, wreck.
constexpr uint8_t WreckBank = 4;

struct Ball {
  Vector3 Position;
  uint8_t Bank;
};

// The nine heap blocks, allocated by the setup screen and released by the exit screen.
// ArenaDepth and each ViewDepth are depth maps, ArenaImage and each ViewImage image blocks,
// BallDepth and BallShade sprite tables, Balls the ball list.
extern uint8_t* ArenaDepth;
extern uint8_t* ArenaImage;
extern uint8_t* Balls;
extern uint8_t* BallDepth;
extern uint8_t* BallShade;
extern uint8_t* ViewDepth[2];
extern uint8_t* ViewImage[2];

// Number of balls in use in Balls, numbered from 1.
extern int16_t BallCount;

// Ball i (1-based) of the packed list; copies, so no misaligned access.
Ball LoadBall(int16_t i);
void StoreBall(int16_t i, const Ball& ball);
uint8_t BallBank(int16_t i);
void SetBallBank(int16_t i, uint8_t bank);

// Match parameters, fixed by the setup screen.
extern int16_t ArenaRadius;
extern int16_t BallRadius;
extern double StepAngle;
extern int16_t StepTicks;
// Sets StepAngle and StepTicks from ArenaRadius and BallRadius: a move turns by the angle that
// carries a ball one diameter over the arena, and lasts one tick for every three pixels of radius.
void SetMatchSteps();

// The turn of one move: the first angle about the view's x axis, the second about its y axis.
struct MotionPair {
  double First;
  double Second;
};

extern Vector3 FrameY[2];
extern Vector3 FrameZ[2];
extern Angles ViewAngles[2];
extern MotionPair Motion[2];
extern bool WarpRequest[2];
extern int16_t Score[2];
// Playing, MatchOver, or the player (0 or 1) whose move crashed.
extern int16_t CrashState;
constexpr int16_t Playing = -1;
constexpr int16_t MatchOver = -2;

// Takes the nine buffers from the heap: ArenaDepth, ArenaImage, Balls, BallDepth, BallShade,
// then ViewDepth and ViewImage of player 1, then of player 2. A refused request ends the program
// in GetMem, with the blocks taken before it still out.
void AllocateBuffers();
// Gives the nine buffers back to the heap and clears their pointers: ArenaDepth, ArenaImage,
// both players' ViewDepth and ViewImage, BallDepth, BallShade, Balls.
void ReleaseBuffers();
// Every variable of this module back to its start value, zero; the buffers are forgotten, not
// given back (the heap's own reset does that).
void ResetSharedState();
