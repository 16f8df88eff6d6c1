// What the window needs of its X connection when SDL draws through X11: the connection's file
// descriptor to wait on, whether a window manager can make the window full screen, and quiet
// X errors while the window closes. Everything is a no-op under other video drivers.
#pragma once

struct SDL_Window;

// Takes the X connection of window when SDL runs it on X11; nothing otherwise.
void XConnectionAttach(SDL_Window* window);
// Forgets the connection; before the window is destroyed.
void XConnectionDetach();
// The connection's file descriptor, -1 when there is none.
int XConnectionFd();
// True when Xlib holds events not yet taken, or the server has sent some (the output is flushed).
bool XConnectionHasEvents();
// True unless this is X11 without a window manager that takes full-screen requests: then SDL
// would believe the window full screen while it keeps its size.
bool XFullscreenPossible();
// From here to the end of the process, an X error is reported in one line on stderr (the first
// only) instead of ending the process with status 1, as Xlib's own handler does.
void XReportErrorsQuietly();
