// The X connection under SDL's X11 driver. Kept apart: Xlib's names clash with the program's.
#include "platform/sdl/x_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace {

struct XConnectionState {
  Display* Connection;
  bool ErrorReported;
};

XConnectionState XLink;

// Ends nothing: the game's own status stands. Only the first error is worth a line.
int ReportError(Display* display, XErrorEvent* error) {
  if (XLink.ErrorReported) return 0;
  XLink.ErrorReported = true;
  char text[160] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "zolt2: X error while closing the window: %s (request %d)\n", text, error->request_code);
  return 0;
}

// The window of a window manager following the EWMH conventions, None without one: the root's
// _NET_SUPPORTING_WM_CHECK names a window whose own property names itself.
Window ManagerWindow(Display* display, Atom check) {
  auto read_window = [&](Window from, Window& found) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    found = None;
    if (XGetWindowProperty(display, from, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1)
      found = *reinterpret_cast<Window*>(data);
    if (data != nullptr) XFree(data);
    return found != None;
  };
  Window manager = None, itself = None;
  if (!read_window(DefaultRootWindow(display), manager)) return None;
  // A stale property of a manager that has gone names a window that no longer exists: the
  // error that reading it gives must not end the game.
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const bool alive = read_window(manager, itself);
  XSync(display, False);
  XSetErrorHandler(previous);
  return alive && itself == manager ? manager : None;
}

// True when the root's _NET_SUPPORTED lists the full-screen state.
bool SupportsFullscreenState(Display* display) {
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM, &type, &format,
                         &count, &after, &data) == Success &&
      type == XA_ATOM && format == 32)
    for (unsigned long i = 0; i < count && !found; ++i) found = reinterpret_cast<Atom*>(data)[i] == fullscreen;
  if (data != nullptr) XFree(data);
  return found;
}

}  // namespace

void XConnectionAttach(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  XLink.Connection = nullptr;
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
    XLink.Connection = info.info.x11.display;
}

void XConnectionDetach() { XLink.Connection = nullptr; }

int XConnectionFd() { return XLink.Connection != nullptr ? ConnectionNumber(XLink.Connection) : -1; }

bool XConnectionHasEvents() {
  return XLink.Connection != nullptr && XEventsQueued(XLink.Connection, QueuedAfterFlush) > 0;
}

bool XFullscreenPossible() {
  if (XLink.Connection == nullptr) return true;
  const Atom check = XInternAtom(XLink.Connection, "_NET_SUPPORTING_WM_CHECK", False);
  return ManagerWindow(XLink.Connection, check) != None && SupportsFullscreenState(XLink.Connection);
}

void XReportErrorsQuietly() {
  if (XLink.Connection == nullptr) return;
  XSetErrorHandler(ReportError);
}
