// The start of a round: empty ball list, start frames, first picture, scoreboard and countdown.
#include "match/round_start.h"

#include <cstdio>

#include "geometry/view_orientation.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/invariant.h"
#include "render/lettering.h"
#include "render/rasterizer.h"
#include "state/game_state.h"

namespace {

constexpr int16_t ScoreboardX = 40;
constexpr int16_t ScoreboardY = 350;
constexpr int16_t ScoreboardPitch = 14;
// The read window over the unmagnified score text: 46 x 8 pixels at the top-left corner.
constexpr int16_t ScoreboardLastColumn = 45;
constexpr int16_t ScoreboardLastRow = 7;
constexpr int16_t LightX = 313;
constexpr int16_t LightY = 200;
constexpr int16_t LightPitch = 28;
constexpr int16_t LightCount = 4;
constexpr uint16_t CountdownClickHz = 800;
constexpr uint16_t CountdownLightMs = 400;

void SetStartFrames() {
  const double r = static_cast<double>(ArenaRadius);
  // Player 1's view coincides with the world; player 2's is turned half round the x axis.
  FrameY[0] = {0.0, r, 0.0};
  FrameZ[0] = {0.0, 0.0, r};
  FrameY[1] = {0.0, -r, 0.0};
  FrameZ[1] = {0.0, 0.0, -r};
}

// Both scores right-aligned in two cells each, around a colon: " 0: 0", "12: 7".
void ShowScoreboard() {
  char text[16];
  std::snprintf(text, sizeof text, "%2d:%2d", static_cast<int>(Score[0]), static_cast<int>(Score[1]));
  if (Score[0] > 98 || Score[1] > 98) CrashState = MatchOver;
  SetColor(255);
  // Colour 255 looks like the background, so this source text stays invisible in the corner.
  OutTextXY(0, 0, text);
  MagnifyStrip(ScoreboardLastColumn, ScoreboardLastRow, ScoreboardPitch, ScoreboardX, ScoreboardY, BigDot,
               ScanOrder::ColumnByColumn);
}

void CountDown() {
  for (int16_t i = 0; i < LightCount; ++i) {
    PutImage(LightX, static_cast<int16_t>(LightY + LightPitch * i), BigDot, CopyPut);
  }
  SetFillStyle(SolidFill, 0);
  for (int16_t i = 0; i < LightCount; ++i) {
    Sound(CountdownClickHz);
    Delay(1);
    NoSound();
    Delay(CountdownLightMs);
    // One pixel wider and taller than the light, so nothing of it is left.
    const int16_t top = static_cast<int16_t>(LightY + LightPitch * i);
    Bar(LightX, top, static_cast<int16_t>(LightX + 14), static_cast<int16_t>(top + 14));
  }
}

}  // namespace

void StartRound() {
  ZOLT_INVARIANT(BallCount >= 0 && BallCount <= MaxBalls, "BallCount out of 0..2000 at a round start");
  BallCount = 0;
  ClearDevice();
  // Keys typed during the crash sequence (or before) do not carry into the new round.
  while (KeyPressed()) ReadKey();
  SetStartFrames();
  for (uint8_t p = 0; p < 2; ++p) {
    Motion[p] = {StepAngle, 0.0};
    ComputeViewAngles(FrameY[p], FrameZ[p], ViewAngles[p]);
    WarpRequest[p] = false;
  }
  CrashState = Playing;
  RenderViews();
  ShowScoreboard();
  CountDown();
}
