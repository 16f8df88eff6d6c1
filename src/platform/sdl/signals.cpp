// Signal handlers that only set flags, and the one thread that takes the signals: everything
// else happens on the program's thread.
#include "platform/sdl/signals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<bool> InterruptSeen{false};
std::atomic<bool> TerminateSeen{false};
static_assert(std::atomic<bool>::is_always_lock_free, "flags set in a signal handler must be lock-free");

// SIGINT is the break key. The others end the game at once, as SIGTERM does, instead of by their
// default action, which would skip the tick's removal and the speaker's silence: a closed
// terminal (SIGHUP), Ctrl-\ (SIGQUIT), a reader gone from standard output (SIGPIPE; a write of
// the program's thread meets EPIPE instead, see the back end's text output) and SIGUSR1, which
// the game has no use of its own for.
constexpr int TerminatingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1};

extern "C" void OnSignal(int signal_number) {
  if (signal_number == SIGINT) InterruptSeen.store(true);
  else TerminateSeen.store(true);
}

sigset_t WatchedSignals() {
  sigset_t watched;
  sigemptyset(&watched);
  sigaddset(&watched, SIGINT);
  for (int s : TerminatingSignals) sigaddset(&watched, s);
  return watched;
}

}  // namespace

void SignalsBlock() {
  // Past a file size limit a write fails (EFBIG), which each writer reports, instead of ending
  // the game: the settings, a screenshot and the recording all say so in one line.
  signal(SIGXFSZ, SIG_IGN);
  const sigset_t watched = WatchedSignals();
  pthread_sigmask(SIG_BLOCK, &watched, nullptr);
}

void SignalsWatch(void (*wake)()) {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Restarted system calls keep stdout writes and waits intact.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  for (int s : TerminatingSignals) sigaction(s, &action, nullptr);
  // A process-directed signal goes to the one thread that does not block it: this one. The
  // program's thread is woken through wake, so that waits need no periodic look at the flags.
  std::thread([wake] {
    sigset_t none;
    sigemptyset(&none);
    for (;;) {
      // Returns once a handler has run (it has noted the signal for the event pump).
      sigsuspend(&none);
      wake();
    }
  }).detach();
}

SignalSeen SignalsTake() {
  if (TerminateSeen.exchange(false)) return SignalSeen::Terminate;
  if (InterruptSeen.exchange(false)) return SignalSeen::Interrupt;
  return SignalSeen::None;
}
