// The thank-you screen over the last picture of the match, and the exit screen that gives back
// everything the setup screen took.
#include "shell/closing_screens.h"

#include <cstddef>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/heap.h"
#include "platform/ticker.h"
#include "shell/exit_text.h"
#include "shell/game_state.h"
#include "shell/lettering.h"
#include "shell/setup_screen.h"

namespace {

void ReleaseBuffer(uint8_t*& buffer, std::size_t size_bytes) {
  FreeMem(buffer, size_bytes);
  buffer = nullptr;
}

}  // namespace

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
  ReleaseBuffer(ArenaDepth, DepthMapSize);
  ReleaseBuffer(ArenaImage, ImageBlockSize);
  ReleaseBuffer(ViewDepth[0], DepthMapSize);
  ReleaseBuffer(ViewImage[0], ImageBlockSize);
  ReleaseBuffer(ViewDepth[1], DepthMapSize);
  ReleaseBuffer(ViewImage[1], ImageBlockSize);
  ReleaseBuffer(BallDepth, SpriteTableSize);
  ReleaseBuffer(BallShade, SpriteTableSize);
  ReleaseBuffer(Balls, BallListSize);
  CloseGraph();
  ClrScr();
  for (std::string_view line : ExitText) WriteLine(line);
}
