// The recording back end of the platform core's tests.
#include "fake_backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/ticker.h"

// Stands in for a real back end by counting or storing the core's calls in one global record,
// which tests read directly or through the line Exit prints. UseFakeBackend must run before each
// test, as the record and the core's state outlive a test.
FakeBackendRecord FakeBackend;

namespace {

const char* OpenSurface() { return FakeBackend.OpenFailure; }
void Ignore() {}
void SurfaceChanged() { ++FakeBackend.SurfaceChanges; }
void FrameBarrier() {
  ++FakeBackend.FrameBarriers;
  NoteFramePresented();
}
[[noreturn]] void WaitForKey() {
  std::fprintf(stderr, "ReadKey would wait for ever\n");
  std::_Exit(99);
}
void Delay(uint16_t) {}
void Sound(uint16_t) {}
void NoSound() { ++FakeBackend.NoSounds; }
void TickStart() { ++FakeBackend.TickStarts; }
void TickStop() { ++FakeBackend.TickStops; }
void WriteText(std::string_view text) { FakeBackend.Text += text; }
// Appended as a single character, so a code of 0 is kept too.
void KeyRead(uint8_t code) { FakeBackend.KeysRead += static_cast<char>(code); }
[[noreturn]] void Exit(int status) {
  std::fprintf(stderr, "exit %d tick=%d nosound=%d text=%s\n", status, TickHandlerInstalled() ? 1 : 0,
               FakeBackend.NoSounds, FakeBackend.Text.c_str());
  std::fflush(stderr);
  // Ends the process without running exit handlers or static destructors.
  std::_Exit(status);
}

const PlatformBackend Fake = {
    .OpenSurface = OpenSurface,   .CloseSurface = Ignore,    .SurfaceChanged = SurfaceChanged,
    .FrameBarrier = FrameBarrier, .Poll = Ignore,            .WaitForKey = WaitForKey,
    .Delay = Delay,               .Sound = Sound,            .NoSound = NoSound,
    .TickStart = TickStart,       .TickStop = TickStop,      .WaitForTick = Ignore,
    .ClearText = Ignore,          .WriteText = WriteText,    .KeyRead = KeyRead, .KeyTaken = nullptr,
    .Exit = Exit,
};

}  // namespace

void UseFakeBackend() {
  RegisterBackend(&Fake);
  SetTickHandler(nullptr);
  // Clears an OpenFailure left by an earlier test, which would make the InitGraph below fail.
  FakeBackend = FakeBackendRecord{};
  EmptyKeyQueue();
  CloseGraph();
  InitGraph();
  // Drops what the setup calls themselves recorded, so a test's counts start at zero.
  FakeBackend = FakeBackendRecord{};
}
