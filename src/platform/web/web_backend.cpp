// The web back end's hooks. The program runs on the page's only thread, so every wait yields to
// the browser (an Asyncify suspension in zolt_page_wait) and takes what arrived when it resumes:
// keys, pad changes, ticks and animation frames.
#include "platform/web/web_backend.h"

#include <chrono>
#include <cmath>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/ticker.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_pads.h"
#include "platform/web/web_screen.h"

namespace {

// A speaker change this soon after the end of a delay counts as at its end (see SpeakerTimeMs).
constexpr double DelayEndHoldMs = 20.0;

struct BackendState {
  bool Open;
  // The program time of the speaker: the deadline of the delay that has just ended, while the
  // program has not waited on anything else since; see SpeakerTimeMs.
  bool HoldingDelayEnd;
  double DelayEndMs;
  uint64_t TicksDelivered;
};

BackendState Backend;

double NowMs() { return zolt_page_now_ms(); }

// Takes in what the page has gathered: ticks first (as an interrupt would have come in while
// the program was waiting), then keys and pads.
void Pump() {
  for (int ticks = zolt_page_take_ticks(); ticks > 0; --ticks) {
    DeliverTick();
    ++Backend.TicksDelivered;
  }
  KeysTake();
  PadsTake();
}

bool WantsFrame() { return Backend.Open && ScreenWantsFrame(); }

void ShowIfDue() {
  if (WantsFrame() && ScreenMayShow()) ScreenShow();
}

// Yields to the browser until deadline_ms or something arrives; then takes it in.
void WaitUntil(double deadline_ms) {
  Backend.HoldingDelayEnd = false;
  const int woke = zolt_page_wait(deadline_ms, WantsFrame() ? 1 : 0);
  ScreenNoteWake(woke == PageWokeForFrame);
  Pump();
  ShowIfDue();
}

const char* WebOpenSurface() {
  Backend.Open = true;
  ScreenOpen();
  return nullptr;
}

void WebCloseSurface() { Backend.Open = false; }

// The next wait asks for a frame and shows it; nothing can be shown before the program yields.
void WebSurfaceChanged() { ShowIfDue(); }

// Shows the surface at the start of the next animation frame that may show one. A frame shown
// by a wait on the way (the waits show what is due) is as good: the image is on the screen then.
void WebFrameBarrier() {
  while (WantsFrame()) {
    if (ScreenMayShow()) {
      ScreenShow();
      return;
    }
    WaitUntil(INFINITY);
  }
}

void WebPoll() {
  Pump();
  ShowIfDue();
}

void WebWaitForKey() {
  while (!KeyPressed()) WaitUntil(INFINITY);
}

// The time of a speaker change. The page's timers wake a little late (a millisecond or a few),
// so a change right after a delay is stamped with the delay's deadline, as the desktop's exact
// sleep would have it: a click of Delay(1) lasts exactly 1 ms on the audio clock.
double SpeakerTimeMs() {
  const double now = NowMs();
  if (Backend.HoldingDelayEnd && now - Backend.DelayEndMs < DelayEndHoldMs) return Backend.DelayEndMs;
  Backend.HoldingDelayEnd = false;
  return now;
}

void WebDelay(uint16_t delay_ms) {
  const double deadline = SpeakerTimeMs() + delay_ms;
  Pump();
  while (NowMs() < deadline) WaitUntil(deadline);
  Backend.HoldingDelayEnd = true;
  Backend.DelayEndMs = deadline;
}

void WebSound(uint16_t frequency_hz) {
  const double at = SpeakerTimeMs();
  zolt_page_speaker(at, frequency_hz);
  Backend.HoldingDelayEnd = true;
  Backend.DelayEndMs = at;
}

void WebNoSound() { WebSound(0); }

void WebTickStart() {
  zolt_page_tick_start(std::chrono::duration<double, std::milli>(TickPeriod(1)).count());
}

void WebTickStop() { zolt_page_tick_stop(); }

void WebWaitForTick() {
  const uint64_t seen = Backend.TicksDelivered;
  for (;;) {
    Pump();
    ShowIfDue();
    if (Backend.TicksDelivered != seen) return;
    WaitUntil(INFINITY);
  }
}

void WebClearText() { zolt_page_clear_text(); }

void WebWriteText(std::string_view text) { zolt_page_write_text(text.data(), static_cast<int>(text.size())); }

// The page shows the text screen and never wakes the program again: it stays suspended until
// the page drops the module (or starts a new one to play again). Ending the runtime instead
// would throw out of the resumed wait, an error on the page's console.
[[noreturn]] void WebExit(int status) {
  zolt_page_tick_stop();
  zolt_page_exit(status);
  for (;;) zolt_page_wait(INFINITY, 0);
}

const PlatformBackend WebBackend = {
    .OpenSurface = WebOpenSurface, .CloseSurface = WebCloseSurface, .SurfaceChanged = WebSurfaceChanged,
    .FrameBarrier = WebFrameBarrier, .Poll = WebPoll, .WaitForKey = WebWaitForKey,
    .Delay = WebDelay, .Sound = WebSound, .NoSound = WebNoSound,
    .TickStart = WebTickStart, .TickStop = WebTickStop, .WaitForTick = WebWaitForTick,
    .ClearText = WebClearText, .WriteText = WebWriteText, .KeyRead = nullptr, .KeyTaken = nullptr,
    .Exit = WebExit,
};

}  // namespace

void StartWebBackend() {
  PadsReset();
  RefuseHeapRequest(zolt_page_refused_allocation());
  RegisterBackend(&WebBackend);
}
