// The X connection under SDL's X11 driver. Kept apart: Xlib's names clash with the program's.
#include "platform/sdl/x_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// The 32-bit items of property of window when it is of type, at most max_items; none when it is
// missing or of another type.
std::vector<unsigned long> PropertyItems(Display* display, Window window, const char* property, Atom type,
                                         long max_items) {
  Atom found_type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, max_items, False, type,
                         &found_type, &format, &count, &after, &data) == Success &&
      found_type == type && format == 32) {
    // Xlib hands 32-bit items over as longs.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

// The window named by a window's _NET_SUPPORTING_WM_CHECK, None without one.
Window CheckWindow(Display* display, Window from) {
  const std::vector<unsigned long> items = PropertyItems(display, from, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
  return items.size() == 1 ? static_cast<Window>(items[0]) : None;
}

// True when a window manager following the EWMH conventions runs: the root's
// _NET_SUPPORTING_WM_CHECK names a window whose own property names itself.
bool ManagerRuns(Display* display) {
  const Window manager = CheckWindow(display, DefaultRootWindow(display));
  if (manager == None) return false;
  // A stale property of a manager that has gone names a window that no longer exists: the
  // error that reading it gives must not end the game.
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const Window itself = CheckWindow(display, manager);
  XSync(display, False);
  XSetErrorHandler(previous);
  return itself == manager;
}

// True when the root's _NET_SUPPORTED lists the full-screen state.
bool SupportsFullscreenState(Display* display) {
  const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  const std::vector<unsigned long> supported =
      PropertyItems(display, DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM, 4096);
  return std::find(supported.begin(), supported.end(), fullscreen) != supported.end();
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
  return ManagerRuns(XLink.Connection) && SupportsFullscreenState(XLink.Connection);
}

void XReportErrorsQuietly() {
  if (XLink.Connection == nullptr) return;
  XSetErrorHandler(ReportError);
}
