// Puts every piece of the game's own state back to zero, to run the game again in one process.
#pragma once

// Zeroes the shared state (buffers, ball list, match parameters, per-player records), the
// colour table, the lettering dots, the saved tick handler and the tick count. The buffers
// are not freed here: the platform core's reset gives back whatever the heap still holds.
void ResetGameState();
