// The game run in-process: zero state, one embedded run of the program, zero state again.
#include "in_process_game.h"

#include "platform/script/embedded_run.h"
#include "shell/exit_text.h"
#include "shell/game_reset.h"
#include "shell/main_sequence.h"
#include "state/game_state.h"

GameRun PlayScriptInProcess(const std::string& script_text, const ScriptOptions& options,
                            const ComputerSides& computer) {
  GameRun run{};
  ResetGame();
  for (int p = 0; p < 2; ++p) {
    ComputerPlays[p] = computer.Plays[p];
    ComputerLevels[p] = computer.Levels[p];
    ComputerStandIns[p] = computer.StandIns[p];
  }
  ComputerSeed = computer.Seed;
  run.Status = RunScriptEmbedded(options, script_text, RunProgram, run.Text, run.Error);
  run.Score[0] = Score[0];
  run.Score[1] = Score[1];
  ResetGame();
  return run;
}

std::string ExpectedExitText() {
  std::string text;
  for (std::string_view line : ExitText) {
    text += line;
    text += '\n';
  }
  return text;
}

bool ExpectedTextFor(int status, std::string& text) {
  switch (status) {
    case 0: text = ExpectedExitText(); return true;
    case 255: text = "^C\n"; return true;
    // Graphics refused, the ball list full, out of memory; the script or the time ran out.
    case 1:
    case 203:
    case KeysExhaustedStatus:
    case UntilReachedStatus: text.clear(); return true;
    default: return false;
  }
}
