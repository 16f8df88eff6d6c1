// Signal handlers that only set flags: everything else happens on the program's thread.
#include "platform/sdl/signals.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> InterruptSeen{false};
std::atomic<bool> TerminateSeen{false};
static_assert(std::atomic<bool>::is_always_lock_free, "flags set in a signal handler must be lock-free");

extern "C" void OnSignal(int signal_number) {
  if (signal_number == SIGTERM) TerminateSeen.store(true);
  else InterruptSeen.store(true);
}

}  // namespace

void SignalsInstall() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Restarted system calls keep stdout writes and waits intact.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

SignalSeen SignalsTake() {
  if (TerminateSeen.exchange(false)) return SignalSeen::Terminate;
  if (InterruptSeen.exchange(false)) return SignalSeen::Interrupt;
  return SignalSeen::None;
}
