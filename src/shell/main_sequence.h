// The program from the setup screen to the exit text.
#pragma once

// Runs setup, match, thank-you and exit screens, then ends with status 0. Never returns.
[[noreturn]] void RunProgram();
