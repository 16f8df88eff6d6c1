// The tick hook with a real tick thread: a replaced handler has finished and never runs again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/backend.h"
#include "platform/ticker.h"
#include "quiet_backend.h"

namespace {

struct TickThreadState {
  std::thread Thread;
  std::atomic<bool> Stop{false};
  int Starts = 0;
  int Stops = 0;
};

TickThreadState TickThread;

void TickStart() {
  ++TickThread.Starts;
  TickThread.Stop = false;
  TickThread.Thread = std::thread([] {
    // Ticks as fast as it can, to meet every interleaving with the handler's removal.
    while (!TickThread.Stop) DeliverTick();
  });
}

void TickStop() {
  ++TickThread.Stops;
  TickThread.Stop = true;
  TickThread.Thread.join();
}

[[noreturn]] void EndWithStatus(int status) { std::_Exit(status); }

// The quiet back end with a real tick thread.
const PlatformBackend Threaded = [] {
  PlatformBackend backend = QuietBackend;
  backend.TickStart = TickStart;
  backend.TickStop = TickStop;
  backend.Exit = EndWithStatus;
  return backend;
}();

std::atomic<int> Calls{0};
std::atomic<bool> InProgress{false};
std::atomic<bool> CalledWhileRemoved{false};
std::atomic<bool> Removed{false};

void CountingTick() {
  if (Removed) CalledWhileRemoved = true;
  InProgress = true;
  ++Calls;
  InProgress = false;
}

void OtherTick() {}

TEST(TickHook, StartsWithTheSystemHandlerAndNoTick) {
  RegisterBackend(&Threaded);
  const int starts = TickThread.Starts;
  EXPECT_FALSE(TickHandlerInstalled());
  const TickHandler system = GetTickHandler();
  ASSERT_NE(system, nullptr);
  WaitForTick();  // returns at once: no tick runs
  SetTickHandler(system);
  EXPECT_EQ(TickThread.Starts, starts);
}

TEST(TickHook, AReplacedHandlerHasFinishedAndNeverRunsAgain) {
  RegisterBackend(&Threaded);
  const TickHandler system = GetTickHandler();
  for (int round = 0; round < 50; ++round) {
    Removed = false;
    Calls = 0;
    SetTickHandler(CountingTick);
    EXPECT_EQ(GetTickHandler(), CountingTick);
    while (Calls < 3) std::this_thread::yield();
    SetTickHandler(system);
    Removed = true;
    EXPECT_FALSE(InProgress);
    const int calls = Calls;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    EXPECT_EQ(Calls, calls);
  }
  EXPECT_FALSE(CalledWhileRemoved);
  EXPECT_EQ(TickThread.Starts, TickThread.Stops);
}

TEST(TickHook, SwappingProgramHandlersKeepsTheTickRunning) {
  RegisterBackend(&Threaded);
  const int starts = TickThread.Starts;
  const int stops = TickThread.Stops;
  SetTickHandler(CountingTick);
  SetTickHandler(OtherTick);
  EXPECT_TRUE(TickHandlerInstalled());
  Removed = true;
  Calls = 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(Calls, 0);  // the first handler was replaced by the second
  RemoveTickHandler();
  EXPECT_EQ(TickThread.Starts, starts + 1);
  EXPECT_EQ(TickThread.Stops, stops + 1);
  EXPECT_FALSE(TickHandlerInstalled());
}

}  // namespace
