// Each module resets its own variables; this calls them all, from the top of the game, so that
// no module below has to know the others.
#include "shell/game_reset.h"

#include "computer/computer_choice.h"
#include "computer/computer_player.h"
#include "match/match_loop.h"
#include "render/lettering.h"
#include "render/palette.h"
#include "render/sprite_columns.h"
#include "render/view_columns.h"
#include "shell/colour_choice.h"
#include "shell/setup_screen.h"
#include "state/game_state.h"

void ResetGame() {
  ResetSharedState();
  ResetPalette();
  ResetSpriteColumns();
  ResetViewColours();
  ResetLettering();
  ResetMatchLoop();
  ResetSetupScreen();
  ResetColourChoice();
  ResetComputerChoice();
  ResetComputerPlayer();
}
