// zolt2-script's command line: its own options and the run's, the script, the back end started.
#pragma once
#include <string>
#include <vector>

#include "platform/script/script_backend.h"
#include "programs/command_line_table.h"

// Reads args (the words after the program's name) into options, from their defaults, and the
// run's choices into the game's computer players and RunOptionsChosen, adding to those made.
// On Fault, error holds the reason (no program name).
CommandLineOutcome ReadScriptCommandLine(const std::vector<std::string>& args, ScriptOptions& options,
                                         std::string& error);

// The run's choices of a script's "#!" lines (words), after the command line's were read: a
// recording's (recorded: made by a program, or with "#!" words) hold, and a choice the command
// line made that differs from them is refused; a script without them takes the command line's.
// False with error set (no program or script name) when a word is refused or a choice differs.
bool TakeRecordedChoices(const std::vector<std::string>& words, bool recorded, std::string& error);

// Reads the command line (argv[0] is the program's name) and the script it names, takes the
// run's choices of a recording (TakeRecordedChoices),
// hands the colours to the game, checks every output and starts the scripted back end, ready
// for the program to run. --help and --version answer on standard output with status 0; a fault
// of the command line, the script or an output ends the process with status 2 and one line on
// standard error for each fault.
void StartScriptProgram(int argc, char** argv);
