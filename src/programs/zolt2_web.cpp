// zolt2-web: the game in a web page, with the keyboard, the speaker and the tick of the browser.
#include "platform/web/web_backend.h"
#include "programs/page_options.h"
#include "render/palette.h"
#include "shell/colour_choice.h"
#include "shell/main_sequence.h"

namespace {

// The page's furniture wears the players' colours of the palette: those chosen at the start and
// each change of the setup screen's colour key (a replayed one too, as the picture shows it).
void ShowColoursOnPage(PlayerColours colours) {
  const PlayerShade one = PlayerBrightShade(colours, 0);
  const PlayerShade two = PlayerBrightShade(colours, 1);
  const uint8_t levels[2][3] = {{one.Red, one.Green, one.Blue}, {two.Red, two.Green, two.Blue}};
  ShowPlayerColoursOnPage(levels[0], levels[1]);
}

}  // namespace

int main(int argc, char** argv) {
  StartWebBackend();
  ReadPageOptions(argc, argv);
  ShowColoursOnPage(GetPlayerColours());
  SetColoursChangedHook(ShowColoursOnPage);
  RunProgram();
}
