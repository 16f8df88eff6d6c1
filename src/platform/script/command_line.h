// The command line of zolt2-script.
#pragma once
#include "platform/script/script_backend.h"

// Reads the options and the script named by the command line (argv[0] is the program's name),
// checks every output and starts the scripted back end, ready for the program to run; returns the
// options, whose choices for the game the program hands on. A fault of the command line, the
// script or an output ends the process with status 2 and one line on stderr for each fault.
ScriptOptions StartScriptProgram(int argc, char** argv);
