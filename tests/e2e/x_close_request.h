// What a window manager sends when a window's close button is pressed.
#pragma once
#include <string>

// Sends WM_DELETE_WINDOW to window on the named display; false when it could not be sent.
bool SendCloseRequest(const std::string& display_name, unsigned long window);
