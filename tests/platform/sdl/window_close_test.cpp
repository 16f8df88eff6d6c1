// An X error while the window closes, in a virtual X display: one line on stderr, and the
// process ends with its own status instead of Xlib's 1.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/window.h"
#include "x_display.h"

namespace {

// As a message sent to the window from another connection, which the server takes after the
// window's destruction: twice, for only the first error is worth a line.
[[noreturn]] void CloseWithErrorsThenExit(const std::string& display_name, int status) {
  setenv("DISPLAY", display_name.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  if (SDL_Init(SDL_INIT_EVENTS) != 0 || WindowOpen() != nullptr) std::exit(101);
  SDL_Window* window = SDL_GetWindowFromID(1);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) std::exit(102);
  Display* connection = info.info.x11.display;
  const Window gone = info.info.x11.window;
  WindowClose();
  for (int i = 0; i < 2; ++i) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = gone;
    event.xclient.format = 8;
    XSendEvent(connection, gone, False, NoEventMask, &event);
  }
  XSync(connection, False);
  SDL_Quit();
  std::exit(status);
}

TEST(SdlWindowClose, AnXErrorWhileClosingIsOneLineAndKeepsTheStatus) {
  if (!ProgramOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  // Started here, not in the child, so that it does not hold the child's output open.
  VirtualDisplay display = StartVirtualDisplay();
  if (display.Number < 0) GTEST_SKIP() << "Xvfb did not start";
  // This thread is the only one: the child may be a plain fork.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(CloseWithErrorsThenExit(display.Name(), 7), testing::ExitedWithCode(7),
              "^zolt2: X error while closing the window: BadWindow[^\n]*\n$");
  StopVirtualDisplay(display);
}

}  // namespace
