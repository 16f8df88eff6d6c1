// The web page's choices: the settings of the page's address, handed to the program as options.
#pragma once

// Reads the options the page made of its address (--computer, --level, --seed, --colours) and
// applies them before the game starts, and begins the recording with them; or, with --replay,
// starts the replay of the script the page holds, with the choices of its "#!" lines. A value
// not understood, or a script that is not valid, ends the program with one line naming it (the
// page shows it on the text screen) and status 2.
void ReadPageOptions(int argc, char** argv);
