// The web back end's hooks. The program runs on the page's only thread, so every wait yields to
// the browser (an Asyncify suspension in zolt_page_wait) and takes what arrived when it resumes:
// keys, pad changes and animation frames. The game runs on the paced virtual clock, as the
// desktop's does while it records: each delay, tick wait and key wait moves the clock by
// zolt2-script's rules and delivers the ticks that fall in it, and the waits on the page's clock
// only hold the game back until real time has caught up. So every game the page plays is
// recorded as it was played (web_recording.h), and a replay plays as zolt2-script does.
#include "platform/web/web_backend.h"

#include <cmath>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/clock/paced_clock.h"
#include "platform/shared/paced_waits.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_online.h"
#include "platform/web/web_pads.h"
#include "platform/web/web_recording.h"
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
};

BackendState Backend;

double NowMs() { return zolt_page_now_ms(); }

// Takes in what the page has gathered: keys, pads and an online match's messages (the ticks
// come with the virtual clock).
void Pump() {
  KeysTake();
  PadsTake();
  PageOnlineTakeMessages();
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

// The picture as it stands at the close is shown at once: the canvas keeps the game's last
// picture, which no wait may have shown (a key already there ends the thank-you screen at once,
// and an online game that caught up with its keys waits no more).
void WebCloseSurface() {
  if (WantsFrame()) ScreenShow();
  Backend.Open = false;
}

// The next wait asks for a frame and shows it; nothing can be shown before the program yields.
void WebSurfaceChanged() { ShowIfDue(); }

// Shows the surface at the start of the next animation frame that may show one. A frame shown
// by a wait on the way (the waits show what is due) is as good: the image is on the screen then.
void WebFrameBarrier() {
  PageOnlineNoteFrame();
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

// Waits on the page's clock until deadline_ms has come.
void WaitFor(double deadline_ms) {
  Pump();
  ShowIfDue();
  while (NowMs() < deadline_ms) WaitUntil(deadline_ms);
}

void WaitForPress() {
  while (!KeyPressed()) WaitUntil(INFINITY);
}

void WebWaitForKey() { PacedWaitForKey(WaitFor, WaitForPress); }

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
  const double deadline = PacedDelay(delay_ms, SpeakerTimeMs(), WaitFor);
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

// The tick runs exactly while a match is played: the page is told, for its furniture.
void WebTickStart() {
  PacedTickStart();
  zolt_page_match(1);
}

void WebTickStop() {
  PacedTickStop();
  zolt_page_match(0);
}

void WebWaitForTick() { PacedWaitForTick(WaitFor); }

void WebClearText() { zolt_page_clear_text(); }

void WebWriteText(std::string_view text) { zolt_page_write_text(text.data(), static_cast<int>(text.size())); }

// The page shows the text screen and never wakes the program again: it stays suspended until
// the page drops the module (or starts a new one to play again). Ending the runtime instead
// would throw out of the resumed wait, an error on the page's console.
[[noreturn]] void WebExit(int status) {
  PageRecordingEnd(status);
  PageOnlineEnd();
  zolt_page_exit(status);
  for (;;) zolt_page_wait(INFINITY, 0);
}

const PlatformBackend WebBackend = {
    .OpenSurface = WebOpenSurface, .CloseSurface = WebCloseSurface, .SurfaceChanged = WebSurfaceChanged,
    .FrameBarrier = WebFrameBarrier, .Poll = WebPoll, .WaitForKey = WebWaitForKey,
    .Delay = WebDelay, .Sound = WebSound, .NoSound = WebNoSound,
    .TickStart = WebTickStart, .TickStop = WebTickStop, .WaitForTick = WebWaitForTick,
    .ClearText = WebClearText, .WriteText = WebWriteText, .KeyRead = nullptr, .KeyTaken = PageRecordKey,
    .Exit = WebExit,
};

}  // namespace

void StartWebBackend() {
  PadsReset();
  PageRecordingReset();
  RefuseHeapRequest(zolt_page_refused_allocation());
  RegisterBackend(&WebBackend);
}

void ShowPlayerColoursOnPage(const uint8_t player1[3], const uint8_t player2[3]) {
  const auto packed = [](const uint8_t* levels) {
    return WidenDacValue(levels[0]) << 16 | WidenDacValue(levels[1]) << 8 | WidenDacValue(levels[2]);
  };
  zolt_page_colours(packed(player1), packed(player2));
}
