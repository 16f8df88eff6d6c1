// The program's phases in order: setup, match, thank-you screen, exit screen.
#include "shell/main_sequence.h"

#include "match/match_loop.h"
#include "platform/console.h"
#include "shell/closing_screens.h"
#include "shell/setup_screen.h"

void RunProgram() {
  // Escape on the setup screen ends the program there, through the exit screen.
  SetupScreen();
  RunMatch();
  ThankYouScreen();
  ExitScreen();
  Halt(0);
}
