// The parts of a fresh start of the platform core, one per module; ResetPlatformCore runs them all.
#pragma once

// Surface not opened, pixels, DAC and drawing state zero.
void ResetGraphics();
// Frees every block still out and clears the request count and the refusal.
void ResetHeap();
// The system's handler in place and the tick marked stopped, without telling the back end.
void ResetTicker();
