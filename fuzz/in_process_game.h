// The whole game run inside this process on the scripted back end, as often as wanted.
#pragma once
#include <cstdint>
#include <string>

#include "computer/computer_choice.h"
#include "computer/computer_player.h"
#include "platform/script/script_backend.h"

struct GameRun {
  int Status;          // as zolt2-script would exit
  std::string Text;    // what the text screen received (zolt2-script's stdout)
  std::string Error;   // set only for a bad script or an output that could not be written
  int16_t Score[2];    // both scores as the run left them
};

// The computer players of a run, as zolt2-script's --computer, --level and --seed choose them:
// none, by default.
struct ComputerSides {
  bool Plays[2] = {false, false};  // index 0 is player 1
  ComputerLevel Levels[2] = {ComputerLevel::Hard, ComputerLevel::Hard};
  uint64_t Seed = 0;
  ComputerStandIn StandIns[2] = {};  // a tool's decider in place of a player's level
};

// Runs the game once from the setup screen with the script text, options and computer players,
// starting from zero game state and a fresh platform core, and leaves both so again.
GameRun PlayScriptInProcess(const std::string& script_text, const ScriptOptions& options,
                            const ComputerSides& computer = {});

// The text screen after a normal end of the program (status 0): the exit text, a line each.
std::string ExpectedExitText();
// What the text screen must show for a way out with status, or false when the status is not
// one of the program's own ways out or the scripted program's end of script or time.
bool ExpectedTextFor(int status, std::string& text);
