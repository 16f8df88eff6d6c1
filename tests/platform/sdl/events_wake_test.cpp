// The wake-up of the program's thread from the tick thread, in a real window of a virtual X
// display: it wakes the wait, and sends the X server nothing from the tick thread (an X message
// to the window from there can reach the server after the window's destruction at the end).
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/sdl/events.h"
#include "platform/sdl/window.h"
#include "x_display.h"

// SDL's video start leaves the system's D-Bus library a buffer it keeps to the end, which a
// leak-checking build would count against these tests; quietly, for stderr is checked.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace {

using namespace std::chrono_literals;

std::atomic<int> ClientMessages{0};

// Every X event passes here as SDL reads it: SDL's wake-up message from another thread is a
// ClientMessage, and nothing else sends the window one in this test.
int CountClientMessages(void*, SDL_Event* event) {
  if (event->type == SDL_SYSWMEVENT && event->syswm.msg->subsystem == SDL_SYSWM_X11 &&
      event->syswm.msg->msg.x11.event.type == 33 /* ClientMessage */)
    ClientMessages.fetch_add(1);
  return 0;
}

TEST(SdlEventsWake, TheTickWakesAWaitWithoutAMessageThroughTheXServer) {
  if (!ProgramOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  VirtualDisplay display = StartVirtualDisplay();
  if (display.Number < 0) GTEST_SKIP() << "Xvfb did not start";
  setenv("DISPLAY", display.Name().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  EventsInit();
  const char* failure = WindowOpen();
  ASSERT_EQ(failure, nullptr) << failure;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_AddEventWatch(CountClientMessages, nullptr);
  EventsPump();
  ClientMessages = 0;

  constexpr int Rounds = 5;
  std::atomic<int> waiting_round{-1};
  std::thread ticker([&] {
    for (int round = 0; round < Rounds; ++round) {
      while (waiting_round.load() != round) std::this_thread::sleep_for(1ms);
      // Well inside the wait by now.
      std::this_thread::sleep_for(100ms);
      EventsNoteTick();
    }
  });
  int woken = 0;
  for (int round = 0; round < Rounds; ++round) {
    const uint64_t seen = EventsTickCount();
    waiting_round = round;
    // A wait returns after a second at most; a few of them are allowed for a slow machine.
    for (int wait = 0; wait < 10 && EventsTickCount() == seen; ++wait)
      EventsWait(std::chrono::steady_clock::now() + 10s);
    woken += EventsTickCount() != seen;
  }
  ticker.join();
  EventsPump();
  EXPECT_EQ(woken, Rounds);
  EXPECT_EQ(ClientMessages.load(), 0) << "the tick thread's wake-up went through the X server";

  SDL_DelEventWatch(CountClientMessages, nullptr);
  WindowClose();
  EventsClose();
  SDL_Quit();
  StopVirtualDisplay(display);
}

}  // namespace
