// The timer tick hook: which handler the back end's tick source calls, and when it runs.
#include "platform/ticker.h"

#include <mutex>

#include "platform/backend.h"
#include "platform/core_reset.h"

namespace {

// The handler in place before the program installs its own: a tick that nobody listens to.
void SystemTickHandler() {}

struct TickerState {
  // Held by DeliverTick around each call of the handler, and by SetTickHandler while it swaps
  // the handler, so that a replaced handler has finished and is never called again.
  std::mutex Lock;
  TickHandler Handler = SystemTickHandler;
  // Whether the back end's tick source runs; touched by the program's thread only.
  bool Running = false;
};

TickerState Ticker;

}  // namespace

TickHandler GetTickHandler() {
  std::lock_guard<std::mutex> guard(Ticker.Lock);
  return Ticker.Handler;
}

void SetTickHandler(TickHandler handler) {
  if (handler == nullptr) handler = SystemTickHandler;
  {
    std::lock_guard<std::mutex> guard(Ticker.Lock);
    Ticker.Handler = handler;
  }
  const bool wanted = handler != SystemTickHandler;
  if (wanted && !Ticker.Running) {
    Ticker.Running = true;
    ActiveBackend().TickStart();
  } else if (!wanted && Ticker.Running) {
    // Stopped without the lock: the tick source may be waiting for it inside DeliverTick, and
    // TickStop waits for that delivery to end.
    Ticker.Running = false;
    ActiveBackend().TickStop();
  }
}

void RemoveTickHandler() { SetTickHandler(SystemTickHandler); }

bool TickHandlerInstalled() { return GetTickHandler() != SystemTickHandler; }

void DeliverTick() {
  std::lock_guard<std::mutex> guard(Ticker.Lock);
  Ticker.Handler();
}

void ResetTicker() {
  std::lock_guard<std::mutex> guard(Ticker.Lock);
  Ticker.Handler = SystemTickHandler;
  Ticker.Running = false;
}

void WaitForTick() {
  if (Ticker.Running) ActiveBackend().WaitForTick();
}
