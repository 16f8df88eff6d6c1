// The desktop program's command line.
#pragma once

// Reads zolt2's options and applies each to the part of the program it sets, before anything
// starts. --help and --version print to standard output and end with status 0; a word that is
// not understood ends with one line on standard error and status 2.
void ReadDesktopOptions(int argc, char** argv);
