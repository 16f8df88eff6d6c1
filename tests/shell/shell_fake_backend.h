// A minimal back end for the shell tests: the surface always opens, the text screen is a string.
#pragma once
#include <string>

// Everything written to the text screen since the last InstallShellBackend; ClrScr adds "<clear>".
extern std::string ShellText;
// Number of times the surface was closed.
extern int ShellSurfaceCloses;

// Registers the back end with an empty record. Its Exit ends the process with the status, its
// WaitForKey ends it with status 99 (a test would otherwise block).
void InstallShellBackend();
