// The setup screen: title, palette, buffers, and the choice of arena and ball sizes on live
// previews; Enter fixes the match parameters and starts the tick.
#include "shell/setup_screen.h"


#include <string>

#include "computer/computer_choice.h"
#include "match/match_loop.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "render/lettering.h"
#include "render/palette.h"
#include "render/sprites.h"
#include "shell/closing_screens.h"
#include "shell/colour_choice.h"
#include "shell/exit_text.h"
#include "state/game_state.h"

TickHandler SavedTickHandler;

void ResetSetupScreen() { SavedTickHandler = nullptr; }

namespace {

constexpr int16_t LargestArenaRadius = 110;
constexpr int16_t SmallestArenaRadius = 50;
constexpr int16_t ArenaRadiusStep = 5;
constexpr int16_t LargestBallRadius = 12;
constexpr int16_t SmallestBallRadius = 3;
constexpr int16_t StartingBallRadius = 8;
constexpr int16_t ArenaPreviewX = 0;
constexpr int16_t ArenaPreviewY = 140;
// The lines that show who plays each side, right of the arena preview, above the ball's and
// clear of the colour choice under it.
constexpr int16_t ChoiceX = 300;
constexpr int16_t ChoiceY = 160;
constexpr int16_t ChoicePitch = 30;
constexpr int16_t ChoiceLineHeight = 16;

void ShowTitle() {
  SetColor(255);
  OutTextXY(2, 0, "ZOLT");
  OutTextXY(36, 0, "2");
  BuildDots();
  MagnifyStrip(54, 8, 14, 0, 14, BigDot, ScanOrder::RowByRow);
}

// The ball banks of the palette and the saved tick handler touch neither the heap nor the
// screen, so they may come before the nine buffers.
void TakeBuffers() {
  SetBankPaletteEntries();
  SavedTickHandler = GetTickHandler();
  AllocateBuffers();
  Score[0] = Score[1] = 0;
}

// Regenerates both previews for the current sizes, whether or not the last key changed them.
void ShowPreviews() {
  ClearArenaBuffers();
  BuildArena();
  ClearSpriteTables();
  SetFillStyle(SolidFill, 0);
  SetColor(0);
  Bar(PreviewSquare.Left, PreviewSquare.Top, PreviewSquare.Right, PreviewSquare.Bottom);
  BuildBallSprite();
  PutImage(ArenaPreviewX, ArenaPreviewY, ArenaImage, CopyPut);
}

// Each size change is guarded by its limit, so the sizes never leave their ranges.
void ActOnSizeKey(uint8_t scan) {
  switch (scan) {
    case ScanCode::Up:
      if (ArenaRadius < LargestArenaRadius) ArenaRadius += ArenaRadiusStep;
      break;
    case ScanCode::Down:
      if (ArenaRadius > SmallestArenaRadius) ArenaRadius -= ArenaRadiusStep;
      break;
    case ScanCode::Right:
      if (BallRadius < LargestBallRadius) ++BallRadius;
      break;
    case ScanCode::Left:
      if (BallRadius > SmallestBallRadius) --BallRadius;
      break;
    default: break;
  }
}

// "1: PERSON", "2: HARD COMPUTER": each player's line, over a cleared band.
void ShowComputerChoice() {
  SetFillStyle(SolidFill, 0);
  Bar(ChoiceX, ChoiceY, ScreenWidth - 1, ChoiceY + ChoicePitch + ChoiceLineHeight);
  for (int p = 0; p < 2; ++p) {
    std::string line = std::to_string(p + 1) + ": ";
    if (ComputerPlays[p]) {
      for (const char c : ComputerLevelNames[static_cast<size_t>(ComputerLevels[p])])
        line += static_cast<char>(c - 'a' + 'A');
      line += " COMPUTER";
    } else {
      line += "PERSON";
    }
    DrawDotText(ChoiceX, static_cast<int16_t>(ChoiceY + ChoicePitch * p), line);
  }
}

// The key 1 or 2 moves that player on: a person, then the computer at each level from the
// easiest, then a person again.
void ChangeComputerChoice(int player) {
  if (!ComputerPlays[player]) {
    ComputerPlays[player] = true;
    ComputerLevels[player] = ComputerLevel::Easy;
  } else if (ComputerLevels[player] == ComputerLevel::Hard) {
    ComputerPlays[player] = false;
  } else {
    ComputerLevels[player] = static_cast<ComputerLevel>(static_cast<int>(ComputerLevels[player]) + 1);
  }
}

// One pass per key until Enter; Escape ends the program here. The players' lines show once a
// computer plays, from the command line or from the keys 1 and 2.
void AdjustSizes() {
  bool show_choice = AnyComputerPlays();
  for (;;) {
    ShowPreviews();
    if (show_choice) ShowComputerChoice();
    const uint8_t key = ReadKey();
    if (key == '1' || key == '2') {
      ChangeComputerChoice(key - '1');
      show_choice = true;
    }
    if (key == KeyCode::Escape) {
      ExitScreen();
      Halt(0);
    }
    if (key == KeyCode::Enter) return;
    if (key == 0) {
      const uint8_t scan = ReadKey();
      if (!ActOnColourKey(scan)) ActOnSizeKey(scan);
    }
  }
}

}  // namespace

// Needs the platform started. Opens the surface and leaves it showing the setup picture; on
// return all nine buffers are taken, the palette is loaded, the sizes and match parameters are
// set and TimerTick is installed.
void SetupScreen() {
  InitGraph();
  FillPalette();
  SetBasePaletteEntries();
  FadeInBackground();
  ShowTitle();
  TakeBuffers();
  UploadPalette();
  ArenaRadius = LargestArenaRadius;
  BallRadius = StartingBallRadius;
  DrawDotText(0, 120, VersionLine);
  DrawDotText(50, 400, "USE CURSOR KEYS TO ADJUST SIZE");
  DrawDotText(50, 450, "PRESS ENTER TO PLAY ESC TO ABORT");

  AdjustSizes();

  SetMatchSteps();
  SetTickHandler(TimerTick);
}
