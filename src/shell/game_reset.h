// A fresh start of the whole game, to run it again in the same process (the fuzzer, the soak
// test, the fixture of the tests and benchmarks).
#pragma once

// Puts every variable of every game module back to its start value: the shared state, the
// colour table, the sprite columns and view colours of the rasterizer, the lettering dots, the
// tick count, the saved tick handler, the choice of computer players and the computer's own
// memory (its sampled sphere and its seeded choices). Buffers are forgotten, not given back:
// the platform core's reset (ResetPlatformCore) gives back whatever the heap still holds.
void ResetGame();
