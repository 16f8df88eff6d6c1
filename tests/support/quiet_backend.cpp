// The quiet back end: every hook as harmless as it can be.
#include "quiet_backend.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// Supplies a table of platform hooks that mostly do nothing and return at once, so game code can
// run without a screen, sound or keyboard. Waiting for a key and exiting are the exceptions: both
// print a message and end the process.
const char* QuietOpenSurface() { return nullptr; }
void QuietNothing() {}
void QuietWaitForKey() {
  std::fprintf(stderr, "the program waits for a key that will never come\n");
  std::_Exit(99);
}
void QuietDelay(uint16_t) {}
void QuietSound(uint16_t) {}
void QuietWriteText(std::string_view) {}
[[noreturn]] void QuietExit(int status) {
  std::fprintf(stderr, "the program ended with status %d\n", status);
  std::exit(status);
}

}  // namespace

// Constant initialisation lets another file's static initialiser copy this table, as ShellBackend
// does, whatever order the files are initialised in.
constinit const PlatformBackend QuietBackend = {
    .OpenSurface = QuietOpenSurface,
    .CloseSurface = QuietNothing,
    .SurfaceChanged = QuietNothing,
    .FrameBarrier = QuietNothing,
    .Poll = QuietNothing,
    .WaitForKey = QuietWaitForKey,
    .Delay = QuietDelay,
    .Sound = QuietSound,
    .NoSound = QuietNothing,
    .TickStart = QuietNothing,
    .TickStop = QuietNothing,
    .WaitForTick = QuietNothing,
    .ClearText = QuietNothing,
    .WriteText = QuietWriteText,
    .KeyRead = nullptr,
    .KeyTaken = nullptr,
    .Exit = QuietExit,
};
