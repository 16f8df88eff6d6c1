// The match: strict alternation of the players' moves, paced by the timer tick, the steering
// keys between moves, the crash sequence and the scores.
#include "match/match_loop.h"

#include "computer/computer_choice.h"
#include "computer/computer_player.h"
#include "match/player_step.h"
#include "match/round_start.h"
#include "platform/console.h"
#include "platform/invariant.h"
#include "platform/ticker.h"
#include "render/rasterizer.h"
#include "state/game_state.h"

std::atomic<int16_t> TickCount{0};

namespace {

constexpr int16_t TickCountCap = 10000;

// Blocks until the pass has lasted StepTicks ticks; returns at once if it already has.
void WaitForPassEnd() {
  for (;;) {
    ZOLT_INVARIANT(TickCount.load() >= 0 && TickCount.load() <= TickCountCap, "TickCount out of 0..10000");
    if (TickCount.load() >= StepTicks) break;
    WaitForTick();
  }
}

// The wreck colour runs back along the crashed player's trail, newest ball first, one full
// redraw per ball.
void ShowCrash() {
  Sound(50);
  Delay(40);
  NoSound();
  for (int16_t i = BallCount; i >= 1; --i) {
    if (BallBank(i) == CrashState) {
      SetBallBank(i, WreckBank);
      RenderViews();
    }
  }
}

// The cursor keys steer player 2.
void SteerByScanCode(uint8_t scan) {
  switch (scan) {
    case ScanCode::Up: Motion[1] = {StepAngle, 0.0}; break;
    case ScanCode::Down: Motion[1] = {-StepAngle, 0.0}; break;
    case ScanCode::Left: Motion[1] = {0.0, StepAngle}; break;
    case ScanCode::Right: Motion[1] = {0.0, -StepAngle}; break;
    default: break;
  }
}

// The lower-case letters steer player 1, Tab warps player 1 and Enter player 2.
void SteerByCharacter(uint8_t key) {
  switch (key) {
    case 's': Motion[0] = {StepAngle, 0.0}; break;
    case 'x': Motion[0] = {-StepAngle, 0.0}; break;
    case 'y': Motion[0] = {0.0, StepAngle}; break;
    case 'c': Motion[0] = {0.0, -StepAngle}; break;
    case KeyCode::Tab: WarpRequest[0] = true; break;
    case KeyCode::Enter: WarpRequest[1] = true; break;
    default: break;
  }
}

// Acts on one extended key by its scan code; only the cursor keys steer (player 2).
void ActOnScanCode(uint8_t scan) {
  if (ComputerPlays[1]) return;
  SteerByScanCode(scan);
}

// Acts on one ordinary character; only the lower-case letters steer (player 1).
void ActOnCharacter(uint8_t key) {
  if (key == KeyCode::Enter ? ComputerPlays[1] : ComputerPlays[0]) return;
  SteerByCharacter(key);
}

// The computer's choice for player, made as the player's own keys would make it: a steering
// key when the heading changes, the warp key for a warp.
void SteerByComputer(uint8_t player) {
  const ComputerDecision decision = DecideComputerMove(player);
  if (decision.Move.Towards != HeadingOf(Motion[player])) {
    constexpr uint8_t Letters[HeadingCount] = {'s', 'x', 'y', 'c'};
    constexpr uint8_t Cursors[HeadingCount] = {ScanCode::Up, ScanCode::Down, ScanCode::Left, ScanCode::Right};
    const int heading = static_cast<int>(decision.Move.Towards);
    if (player == 0) {
      SteerByCharacter(Letters[heading]);
    } else {
      SteerByScanCode(Cursors[heading]);
    }
  }
  if (decision.Move.Warp) SteerByCharacter(player == 0 ? KeyCode::Tab : KeyCode::Enter);
}

// Reads every waiting key in typing order. Returns false at Escape, leaving later keys queued.
bool ReadKeyBatch() {
  while (KeyPressed()) {
    const uint8_t key = ReadKey();
    if (key == KeyCode::Escape) return false;
    if (key == 0) {
      ActOnScanCode(ReadKey());
    } else {
      ActOnCharacter(key);
    }
  }
  return true;
}

}  // namespace

// Called by the tick: counts up to the cap, in one compare-and-swap so that it can never undo a
// reset made by the match loop in between.
void TimerTick() {
  int16_t seen = TickCount.load();
  if (seen < TickCountCap) {
    TickCount.compare_exchange_strong(seen, static_cast<int16_t>(seen + 1));
  }
}

void RunMatch() {
  if (AnyComputerPlays()) PrepareComputerPlayers();
  StartRound();
  uint8_t mover = 0;
  for (;;) {
    TickCount.store(0);
    PlayerStep(mover);
    mover = static_cast<uint8_t>(1 - mover);
    // The computer decides for the player who moves next, inside the pass, so its thinking
    // never lengthens the pass; a person's keys are read after the pass, as always.
    if (CrashState == Playing && ComputerPlays[mover]) SteerByComputer(mover);
    WaitForPassEnd();
    if (CrashState != Playing) {
      ShowCrash();
    } else if (KeyPressed()) {
      if (!ReadKeyBatch()) return;
    } else {
      continue;
    }
    if (CrashState == 1) {
      ++Score[0];
      StartRound();
    }
    if (CrashState == 0) {
      ++Score[1];
      StartRound();
    }
    if (CrashState == MatchOver) return;
  }
}

void ResetMatchLoop() { TickCount.store(0); }
