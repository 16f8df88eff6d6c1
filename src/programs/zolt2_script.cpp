// zolt2-script: runs the game on a virtual clock with keys from a script (the test harness).
#include "programs/script_command_line.h"
#include "shell/main_sequence.h"

int main(int argc, char** argv) {
  StartScriptProgram(argc, argv);
  RunProgram();
}
