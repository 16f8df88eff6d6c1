// Interrupt and termination signals, noted in the handler and acted on by the event pump.
#pragma once

enum class SignalSeen { None, Interrupt, Terminate };

// Installs the handlers of SIGINT and SIGTERM.
void SignalsInstall();
// The most urgent signal received since the last call (termination before interrupt), and forgets it.
SignalSeen SignalsTake();
