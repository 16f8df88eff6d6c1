// The desktop program's command line.
#pragma once
#include <string>

// Reads zolt2's options and applies each to the part of the program it sets, before anything
// starts; then makes the recording or reads the replay, whose choices replace this run's
// (TakeReplayOptions). --help and --version print to standard output and end with status 0; a word that is
// not understood ends with one line on standard error and status 2.
void ReadDesktopOptions(int argc, char** argv);

// A replay makes the choices of the run it was recorded in (its "#!" line), not the settings':
// the colours and the computer players. A choice not understood, or one of the command line that
// differs from the recording's, ends with one line and status 2. Once the replay is read, before
// the back end starts.
void TakeReplayOptions();

// With --online, after the back end has started: hosts the match with this run's choices, or
// joins one and takes the match's in their place. A server that cannot be reached or refuses
// ends the program with one line and status 2.
void StartDesktopOnline();
