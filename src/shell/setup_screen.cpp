// The setup screen: title, palette, buffers, and the choice of arena and ball sizes on live
// previews; Enter fixes the match parameters and starts the tick.
#include "shell/setup_screen.h"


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

// One pass per key until Enter; Escape ends the program here.
void AdjustSizes() {
  for (;;) {
    ShowPreviews();
    const uint8_t key = ReadKey();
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

  // Multiplying by 2 is exact, so this is the double nearest 2 * BallRadius / ArenaRadius.
  StepAngle = static_cast<double>(BallRadius) / static_cast<double>(ArenaRadius) * 2;
  StepTicks = static_cast<int16_t>(BallRadius / 3);
  SetTickHandler(TimerTick);
}
