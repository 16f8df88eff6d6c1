// Every decision of one round of the computer against itself, timed: the natively run benchmark
// and the WebAssembly one measure the same loop.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>

#include "computer/computer_choice.h"
#include "computer/computer_player.h"
#include "computer/head_motion.h"
#include "match/player_step.h"
#include "state/game_state.h"

struct DecisionTimes {
  double SlowestUs = 0;
  double TotalUs = 0;
  int64_t Decisions = 0;
};

// Plays the round started already until a crash, the full ball list or a player with no safe
// move, each player moving as its decision says; adds each decision's time to times.
inline void TimeRoundDecisions(DecisionTimes& times) {
  for (uint8_t mover = 0; CrashState == Playing && BallCount < MaxBalls; mover = static_cast<uint8_t>(1 - mover)) {
    const auto start = std::chrono::steady_clock::now();
    const ComputerDecision decision = DecideComputerMove(mover);
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    times.SlowestUs = std::max(times.SlowestUs, us);
    times.TotalUs += us;
    ++times.Decisions;
    if (decision.SafeMoves == 0) break;
    Motion[mover] = MotionOf(decision.Move.Towards);
    WarpRequest[mover] = decision.Move.Warp;
    PlayerStep(mover);
  }
}
