// zolt2-script: runs the game on a virtual clock with keys from a script (the test harness).
#include "computer/computer_choice.h"
#include "platform/script/command_line.h"
#include "shell/colour_choice.h"
#include "shell/main_sequence.h"

int main(int argc, char** argv) {
  const ScriptOptions options = StartScriptProgram(argc, argv);
  ChooseColours(options.DistinctColours ? PlayerColours::Distinct : PlayerColours::Classic);
  for (int p = 0; p < 2; ++p) {
    ComputerPlays[p] = options.Computer[p];
    if (options.ComputerLevel[p] >= 0) ComputerLevels[p] = static_cast<ComputerLevel>(options.ComputerLevel[p]);
  }
  ComputerSeed = options.ComputerSeed;
  RunProgram();
}
