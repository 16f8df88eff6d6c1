// jwm in the virtual display, ready once the root window names it and lists full screen among
// the window states it supports.
#include "window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <thread>

namespace {

// True when the root window's _NET_SUPPORTED lists _NET_WM_STATE_FULLSCREEN and
// _NET_SUPPORTING_WM_CHECK names a window: the manager runs and offers full screen.
bool ManagerReady(Display* display) {
  const Window root = DefaultRootWindow(display);
  const auto property = [&](const char* name, Atom type, unsigned long& count) -> unsigned char* {
    Atom actual = None;
    int format = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    count = 0;
    if (XGetWindowProperty(display, root, XInternAtom(display, name, False), 0, 1024, False, type, &actual, &format,
                           &count, &after, &data) != Success || actual != type || format != 32) {
      if (data != nullptr) XFree(data);
      count = 0;
      return nullptr;
    }
    return data;
  };
  unsigned long checks = 0, supported = 0;
  unsigned char* check = property("_NET_SUPPORTING_WM_CHECK", XA_WINDOW, checks);
  unsigned char* list = property("_NET_SUPPORTED", XA_ATOM, supported);
  bool fullscreen = false;
  const Atom wanted = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  for (unsigned long i = 0; i < supported; ++i) fullscreen = fullscreen || reinterpret_cast<Atom*>(list)[i] == wanted;
  if (check != nullptr) XFree(check);
  if (list != nullptr) XFree(list);
  return checks > 0 && fullscreen;
}

}  // namespace

pid_t StartWindowManager(const VirtualDisplay& display, std::chrono::milliseconds timeout) {
  constexpr const char* Jwm = "/usr/bin/jwm";  // where Debian's package puts it
  if (access(Jwm, X_OK) != 0) return -1;
  const pid_t manager = StartChild({Jwm}, {"DISPLAY=" + display.Name()}, "/dev/null", "/dev/null");
  if (manager <= 0) return -1;
  Display* connection = XOpenDisplay(display.Name().c_str());
  const auto give_up = std::chrono::steady_clock::now() + timeout;
  bool ready = false;
  while (connection != nullptr && !ready && std::chrono::steady_clock::now() < give_up) {
    ready = ManagerReady(connection);
    if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (connection != nullptr) XCloseDisplay(connection);
  if (!ready) {
    KillChild(manager);
    return -1;
  }
  return manager;
}
