// The game's state back to zero between two in-process runs (the process starts with it so).
#include "reset_game_state.h"

#include <cstring>

#include "match/match_loop.h"
#include "render/palette.h"
#include "shell/game_state.h"
#include "shell/lettering.h"
#include "shell/setup_screen.h"

// Sets each global back by its own assignment, so state added to the game later carries over into
// the next run unless it gets a line here.
void ResetGameState() {
  ArenaDepth = nullptr;
  ArenaImage = nullptr;
  Balls = nullptr;
  BallDepth = nullptr;
  BallShade = nullptr;
  for (int p = 0; p < 2; ++p) {
    ViewDepth[p] = nullptr;
    ViewImage[p] = nullptr;
    FrameY[p] = Vector3{};
    FrameZ[p] = Vector3{};
    ViewAngles[p] = Angles{};
    Motion[p] = MotionPair{};
    WarpRequest[p] = false;
    Score[p] = 0;
  }
  BallCount = 0;
  ArenaRadius = 0;
  BallRadius = 0;
  StepAngle = 0.0;
  StepTicks = 0;
  // Zero is also what a touch stores in the collision loop, so a round has to set Playing itself
  // before it starts.
  CrashState = 0;
  // sizeof spans the whole table only while these are arrays, not pointers.
  std::memset(Palette, 0, sizeof Palette);
  std::memset(BigDot, 0, sizeof BigDot);
  std::memset(SmallDot, 0, sizeof SmallDot);
  // Forgets the handler without reinstalling it, so any restoring must come first.
  SavedTickHandler = nullptr;
  TickCount.store(0);
}
