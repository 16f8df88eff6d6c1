// The quiet back end of the tests, benchmarks and tools that run parts of the game in-process:
// the surface opens (in memory only), and every other hook does nothing. A test that needs a
// hook of its own copies QuietBackend, changes just that hook and registers the copy.
#pragma once
#include "platform/backend.h"

// Nothing is shown, delays take no time, there is no sound, no tick and no text screen. A wait
// for a key ends the process with status 99 after one line on stderr (the test would hang), and
// ending the program ends the process with the program's status after one line on stderr.
extern constinit const PlatformBackend QuietBackend;
