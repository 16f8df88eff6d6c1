// The desktop back end: a window, the keyboard, the speaker and the tick, on SDL2.
#pragma once

// Reads the settings file, starts SDL's event and audio parts and the signal handlers, and
// registers the back end. Before any other platform call, after the command line's settings.
void StartSdlBackend();
