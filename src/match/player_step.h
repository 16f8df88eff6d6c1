// One move of one player: the turn, the new ball, the collision test, the redraw and the click.
#pragma once
#include <cstdint>

// Moves player (0 or 1) once. Needs the round's frames, ViewAngles, Motion and WarpRequest as
// StartRound left them or earlier moves changed them. A warp request turns the frame half round
// the axis of the heading and is cleared; otherwise the frame turns by Motion[player]. Then
// appends one ball of the player's bank at the front centre of its new view (a full list ends
// the program with status 1 and one line), runs TestNewBall, redraws both views (RenderViews)
// and clicks the speaker for 1 ms at 1000 Hz.
void PlayerStep(uint8_t player);
// The collision test of PlayerStep: sets CrashState to player when ball BallCount lies closer
// than one ball diameter less one pixel to any older ball; leaves it alone otherwise.
void TestNewBall(uint8_t player);
