// The colour key of the setup screen. Until it is used the screen shows nothing of it, so a
// game that never uses it is the game as it always was.
#include "shell/colour_choice.h"

#include "platform/graphics.h"
#include "render/lettering.h"

namespace {

// Where the choice is shown: right of the arena preview, clear of the ball preview.
constexpr int16_t ChoiceX = 272;
constexpr int16_t ChoiceY = 320;
// Two rows of the font, magnified: the height of one line of the lettering.
constexpr int16_t ChoiceHeight = 18;
// "COLOURS: DISTINCT", the longer of the two lines, at 16 pixels a character.
constexpr int16_t ChoiceWidth = 17 * 16;

ColoursChangedHook ChangedHook;

void ShowChoice(PlayerColours colours) {
  SetFillStyle(SolidFill, 0);
  Bar(ChoiceX, ChoiceY, ChoiceX + ChoiceWidth - 1, ChoiceY + ChoiceHeight - 1);
  DrawDotText(ChoiceX, ChoiceY, colours == PlayerColours::Distinct ? "COLOURS: DISTINCT" : "COLOURS: CLASSIC");
}

}  // namespace

void ChooseColours(PlayerColours colours) { SetPlayerColours(colours); }

void SetColoursChangedHook(ColoursChangedHook hook) { ChangedHook = hook; }

bool ActOnColourKey(uint8_t scan) {
  if (scan != ColourKeyScan) return false;
  const PlayerColours colours =
      GetPlayerColours() == PlayerColours::Classic ? PlayerColours::Distinct : PlayerColours::Classic;
  SetPlayerColours(colours);
  SetBankPaletteEntries();
  UploadPalette();
  ShowChoice(colours);
  if (ChangedHook != nullptr) ChangedHook(colours);
  return true;
}

void ResetColourChoice() { ChangedHook = nullptr; }
