// A window manager in the test's virtual display, for what only a manager grants: full screen.
#pragma once
#include <sys/types.h>

#include <chrono>

#include "x_display.h"

// Starts jwm, a small window manager that grants full screen, in display, and waits up to
// timeout until it has taken the screen and offers full screen; its process id, or -1 (it is
// then ended) when it is missing or never got ready.
pid_t StartWindowManager(const VirtualDisplay& display, std::chrono::milliseconds timeout);
