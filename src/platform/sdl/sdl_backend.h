// The desktop back end: a window, the keyboard, the speaker and the tick, on SDL2.
#pragma once
#include <string>
#include <vector>

// Reads the settings file, starts SDL's event and audio parts and the signal handlers, and
// registers the back end. Before any other platform call, after the command line's settings.
void StartSdlBackend();

// After StartSdlBackend, with --online: hosts or joins the match (online_seat.h); words are the
// host's run options, and a joining seat's become the match's. False with error set (one line).
bool StartSdlOnline(std::vector<std::string>& words, std::string& error);
