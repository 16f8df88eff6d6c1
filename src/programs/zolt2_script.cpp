// zolt2-script: runs the game on a virtual clock with keys from a script (the test harness).
#include "platform/script/command_line.h"
#include "shell/colour_choice.h"
#include "shell/main_sequence.h"

int main(int argc, char** argv) {
  const ScriptOptions options = StartScriptProgram(argc, argv);
  ChooseColours(options.DistinctColours ? PlayerColours::Distinct : PlayerColours::Classic);
  RunProgram();
}
