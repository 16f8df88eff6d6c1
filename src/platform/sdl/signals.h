// The signals that end or interrupt the game: noted by a handler, taken by one thread of their
// own, acted on by the event pump.
#pragma once

enum class SignalSeen { None, Interrupt, Terminate };

// Blocks the signals (SIGINT; SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1) in the calling thread;
// before any other thread starts, so that every thread inherits the mask and only the watching
// thread takes them. SIGXFSZ is ignored: a write past a file size limit fails instead.
void SignalsBlock();
// Installs the handlers and starts the thread that takes the signals; wake runs on that thread
// after each one, to wake the program's thread.
void SignalsWatch(void (*wake)());
// The most urgent signal received since the last call (termination before interrupt), and forgets it.
SignalSeen SignalsTake();
