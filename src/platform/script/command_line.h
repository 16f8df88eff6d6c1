// The command line of zolt2-script.
#pragma once

// Reads the options and the script named by the command line (argv[0] is the program's name),
// checks every output and starts the scripted back end, ready for the program to run. A fault
// of the command line, the script or an output ends the process with status 2 and one line on
// stderr for each fault.
void StartScriptProgram(int argc, char** argv);
