// Console services of the core: the back end in place, the key queue, the break key, the
// speaker, delays, the text screen and the way out of the program.
#include "platform/console.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/core_reset.h"

namespace {

// The back end before one is registered: nothing to show, no keys, and an exit that ends the
// process, so that a stray call can never run into a null hook.
const char* NullOpenSurface() { return "no platform back end is registered"; }
void NullHook() {}
void NullDelay(uint16_t) {}
void NullSound(uint16_t) {}
void NullWriteText(std::string_view) {}
[[noreturn]] void NullExit(int status) { std::exit(status); }
[[noreturn]] void NullWaitForKey() {
  std::fputs("zolt2: no keyboard: no platform back end is registered\n", stderr);
  std::exit(1);
}

const PlatformBackend NullBackend = {
    .OpenSurface = NullOpenSurface, .CloseSurface = NullHook, .SurfaceChanged = NullHook,
    .FrameBarrier = NullHook,       .Poll = NullHook,         .WaitForKey = NullWaitForKey,
    .Delay = NullDelay,             .Sound = NullSound,       .NoSound = NullHook,
    .TickStart = NullHook,          .TickStop = NullHook,     .WaitForTick = NullHook,
    .ClearText = NullHook,          .WriteText = NullWriteText, .KeyRead = nullptr, .KeyTaken = nullptr,
    .Exit = NullExit,
};

const PlatformBackend* CurrentBackend = &NullBackend;

// One key press: an ordinary code, or an extended key that reads as 0 and then its scan code.
struct QueuedKey {
  uint8_t Code;
  bool Extended;
};

struct KeyboardState {
  QueuedKey Queue[KeyQueueCapacity];
  int First;
  int Count;
  // Scan code of an extended key whose 0 has been read and whose second code has not.
  bool ScanPending;
  uint8_t PendingScan;
};

KeyboardState Keyboard;
// Set by NoteBreak, which a back end may call from a signal handler; hence atomic.
std::atomic<bool> BreakPending{false};

bool QueueKey(QueuedKey key) {
  if (Keyboard.Count == KeyQueueCapacity) return false;
  Keyboard.Queue[(Keyboard.First + Keyboard.Count) % KeyQueueCapacity] = key;
  ++Keyboard.Count;
  return true;
}

uint8_t ReportKey(uint8_t code) {
  if (CurrentBackend->KeyRead != nullptr) CurrentBackend->KeyRead(code);
  return code;
}

}  // namespace

void RegisterBackend(const PlatformBackend* backend) {
  CurrentBackend = backend != nullptr ? backend : &NullBackend;
}

const PlatformBackend& ActiveBackend() { return *CurrentBackend; }

bool EnqueueKey(uint8_t code) { return QueueKey({code, false}); }

bool EnqueueExtendedKey(uint8_t scan_code) { return QueueKey({scan_code, true}); }

void NoteBreak() { BreakPending.store(true); }

void EmptyKeyQueue() {
  Keyboard.First = 0;
  Keyboard.Count = 0;
  Keyboard.ScanPending = false;
  BreakPending.store(false);
}

void ResetPlatformCore() {
  RegisterBackend(nullptr);
  EmptyKeyQueue();
  ResetTicker();
  ResetGraphics();
  ResetHeap();
}

void BreakExit() {
  EmptyKeyQueue();
  WriteText("^C\n");
  Halt(255);
}

bool KeyPressed() {
  CurrentBackend->Poll();
  return Keyboard.Count > 0 || Keyboard.ScanPending || BreakPending.load();
}

uint8_t ReadKey() {
  CurrentBackend->Poll();
  for (;;) {
    if (BreakPending.load()) BreakExit();
    if (Keyboard.ScanPending) {
      Keyboard.ScanPending = false;
      return ReportKey(Keyboard.PendingScan);
    }
    if (Keyboard.Count > 0) break;
    CurrentBackend->WaitForKey();
  }
  QueuedKey key = Keyboard.Queue[Keyboard.First];
  Keyboard.First = (Keyboard.First + 1) % KeyQueueCapacity;
  --Keyboard.Count;
  if (CurrentBackend->KeyTaken != nullptr) CurrentBackend->KeyTaken(key.Code, key.Extended);
  if (!key.Extended) return ReportKey(key.Code);
  Keyboard.ScanPending = true;
  Keyboard.PendingScan = key.Code;
  return ReportKey(0);
}

void Sound(uint16_t frequency_hz) { CurrentBackend->Sound(frequency_hz); }

void NoSound() { CurrentBackend->NoSound(); }

void Delay(uint16_t delay_ms) { CurrentBackend->Delay(delay_ms); }

void ClrScr() { CurrentBackend->ClearText(); }

void WriteLine(std::string_view text) {
  CurrentBackend->WriteText(text);
  CurrentBackend->WriteText("\n");
}

void WriteText(std::string_view text) { CurrentBackend->WriteText(text); }

void Halt(int status) {
  // Every way out removes the program's tick first, so it never runs while the process ends.
  RemoveTickHandler();
  NoSound();
  CurrentBackend->Exit(status);
  // A back end's exit never returns; should one ever do, the program still ends here.
  std::abort();
}
