// The thank-you screen over the last picture of the match, and the exit screen that gives back
// everything the setup screen took.
#include "shell/closing_screens.h"

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/ticker.h"
#include "render/lettering.h"
#include "shell/exit_text.h"
#include "shell/setup_screen.h"
#include "state/game_state.h"

void ThankYouScreen() {
  // Neither the screen nor the key queue is cleared: the lines go over the match's last
  // picture, and a key still waiting from play ends this screen at once.
  DrawDotText(100, 300, "THANK YOU FOR PLAYING ZOLT 2");
  DrawDotText(150, 460, "PRESS ANY KEY TO EXIT");
  // Of an extended key only the 0 is read.
  ReadKey();
}

void ExitScreen() {
  // The tick goes first, so that it never runs while the buffers are given back.
  SetTickHandler(SavedTickHandler);
  ReleaseBuffers();
  CloseGraph();
  ClrScr();
  for (std::string_view line : ExitText) WriteLine(line);
}
