// The desktop back end's hooks: presentation policy, waits and delays, speaker, tick, text, exit.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/sdl/audio_device.h"
#include "platform/sdl/events.h"
#include "platform/online/online_peer.h"
#include "platform/sdl/online_seat.h"
#include "platform/sdl/recording.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/overlay.h"
#include "platform/sdl/pause.h"
#include "platform/sdl/settings.h"
#include "platform/sdl/setup_hint.h"
#include "platform/sdl/signals.h"
#include "platform/sdl/tick_thread.h"
#include "platform/sdl/volume.h"
#include "platform/sdl/window.h"
#include "platform/clock/paced_clock.h"
#include "platform/shared/paced_waits.h"

namespace {

using Clock = std::chrono::steady_clock;

// A delay waits for events until this close to its end, then sleeps to the exact deadline.
constexpr auto DelayFinalSleep = std::chrono::milliseconds(2);
// While the program draws without waiting, events are taken this often.
constexpr auto PumpInterval = std::chrono::milliseconds(5);

struct BackendState {
  SteadyTime LastPump;
  bool HoldingPause;  // the pause's own wait is on: a pump inside it does not hold again
  bool OutputGone;  // standard output's reader has gone (EPIPE): the game ended as SIGTERM ends it
  bool AudioStarted;
};

BackendState Backend;

void PresentIfDue() {
  if (WindowWantsFrame() && Clock::now() >= WindowNextPresentTime()) WindowPresent();
}

// When the program next has to wake: at limit, or earlier when a frame is waiting to be shown
// or a note over the picture is due to go; online, as the server's messages come (the horizon
// keeps the clock's pace): the wait ends on the connection's descriptor, or at once for a message
// there already, and where it cannot wait on the connection, every 4 ms.
SteadyTime WakeTime(SteadyTime limit) {
  if (OnlineSeatWanted()) {
    bool ready = false;
    const bool waits = OnlineSeatWaitFd(ready) >= 0 && EventsWaitOnDescriptors();
    if (ready) return Clock::now();
    if (!waits) limit = std::min(limit, Clock::now() + std::chrono::milliseconds(4));
  }
  if (WindowIsOpen()) limit = std::min({limit, OverlayNextChange(), SetupHintPoll(Clock::now())});
  if (WindowWantsFrame()) return std::min(limit, WindowNextPresentTime());
  return limit;
}

// A wait of the online seat for the server: until an event or a message comes, or a frame or a
// note is due; at most a tenth of a second, for the seat's own note of what the match waits for.
void AwaitWindowOrServer() { EventsWait(WakeTime(Clock::now() + std::chrono::milliseconds(100))); }

// While paused: keeps the window alive (events, frames) and returns when the game goes on.
void HoldWhilePaused() {
  if (!PauseActive() || Backend.HoldingPause) return;
  Backend.HoldingPause = true;
  while (PauseActive()) {
    TakeAskedScreenshot();
    PresentIfDue();
    EventsWait(WakeTime(Clock::now() + std::chrono::hours(1)));
  }
  Backend.HoldingPause = false;
}

// Takes the events; a pause taken among them holds the game right here until it goes on.
void Pump() {
  EventsPump();
  OnlineSeatTakeMessages();
  HoldWhilePaused();
  RecordTimeMark();
  Backend.LastPump = Clock::now();
}

// A replay of a recording cut off has come to its end: the picture stays as the recording left
// it, the window says so, and Escape or closing the window ends the replay (its break).
[[noreturn]] void HoldAtRecordingEnd() {
  int64_t end_us = 0;
  PacedEndUs(end_us);
  std::fprintf(stderr, "zolt2: the recording ends here, at %lld ms: it was cut off (Escape ends the replay)\n",
               static_cast<long long>(end_us / 1000));
  std::fflush(stderr);
  OverlayNote("the recording ends here", std::chrono::hours(24));
  for (;;) {
    Pump();
    TakeAskedScreenshot();
    PresentIfDue();
    EventsWait(WakeTime(Clock::now() + std::chrono::hours(1)));
  }
}

const char* SdlOpenSurface() {
  const char* failure = WindowOpen();
  if (failure == nullptr) SetupHintStart(Clock::now(), Replaying());
  // The speaker's thread starts only once the video part has started: SDL's list of hints has
  // no lock, the video part adds to it as it starts, and a new audio thread reads it.
  if (failure == nullptr && !Backend.AudioStarted) {
    AudioOpen();
    Backend.AudioStarted = true;
  }
  Backend.LastPump = Clock::now();
  return failure;
}

void SdlSurfaceChanged() {
  const SteadyTime now = Clock::now();
  if (now - Backend.LastPump >= PumpInterval) Pump();
  if (WindowWantsFrame() && now >= WindowNextPresentTime()) WindowPresent();
}

void SdlFrameBarrier() {
  for (;;) {
    Pump();
    if (Clock::now() >= WindowNextPresentTime()) break;
    EventsWait(WindowNextPresentTime());
  }
  WindowPresent();
  NoteFramePresented();
  NoteOnlineFrame();
}

void SdlPoll() {
  Pump();
  PresentIfDue();
}

void WaitUntil(SteadyTime deadline);

// While an online match waits for the server: the window's events and frames go on.
void KeepWindowAlive() {
  Pump();
  TakeAskedScreenshot();
  PresentIfDue();
}

// The steady time of a paced clock's deadline, which is on the clock that stands still while
// paused: the wait itself moves on by any pause that comes in it.
SteadyTime SteadyTimeOf(double deadline_ms) {
  const std::chrono::duration<double, std::milli> left(deadline_ms - UnpausedNowMs());
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(left);
}

// The paced waits' real wait.
void WaitUntilPaced(double deadline_ms) { WaitUntil(SteadyTimeOf(deadline_ms)); }

void WaitForPress() {
  // KeyPressed polls, so every pass takes the events that have come and shows a waiting frame.
  while (!KeyPressed()) {
    TakeAskedScreenshot();
    EventsWait(WakeTime(Clock::now() + std::chrono::hours(1)));
  }
}

void SdlWaitForKey() {
  if (PacedClockOn()) return PacedWaitForKey(WaitUntilPaced, WaitForPress);
  WaitForPress();
}

void SdlDelay(uint16_t delay_ms) {
  if (PacedClockOn()) {
    PacedDelay(delay_ms, UnpausedNowMs(), WaitUntilPaced);
    return;
  }
  WaitUntil(Clock::now() + std::chrono::milliseconds(delay_ms));
}

void WaitUntil(SteadyTime unpaused_deadline) {
  // A pause moves the end on by its length: the wait goes on with the time it had left.
  const auto paused_before = PausedTotal();
  SteadyTime deadline = unpaused_deadline;
  for (;;) {
    Pump();
    TakeAskedScreenshot();
    deadline = unpaused_deadline + (PausedTotal() - paused_before);
    const SteadyTime now = Clock::now();
    if (deadline - now <= DelayFinalSleep) break;
    // A frame is shown only if it fits in the time left, so short delays (a click) stay exact;
    // one that does not fit waits for the next call.
    const bool frame_fits = deadline - now > WindowPresentCost() + DelayFinalSleep;
    if (frame_fits && WindowWantsFrame() && now >= WindowNextPresentTime()) {
      WindowPresent();
      continue;
    }
    EventsWait(frame_fits ? WakeTime(deadline - DelayFinalSleep) : deadline - DelayFinalSleep);
  }
  std::this_thread::sleep_until(deadline);
}

void SdlSound(uint16_t frequency_hz) { AudioSetTone(frequency_hz); }

void SdlNoSound() { AudioSetTone(0); }

void OnTick() {
  DeliverTick();
  EventsNoteTick();
}

void SdlTickStart() {
  if (PacedClockOn()) return PacedTickStart();
  TickThreadStart(OnTick);
}

void SdlTickStop() {
  if (PacedClockOn()) return PacedTickStop();
  TickThreadStop();
}

void SdlWaitForTick() {
  if (PacedClockOn()) return PacedWaitForTick(WaitUntilPaced);
  const uint64_t seen = EventsTickCount();
  for (;;) {
    SdlPoll();
    if (EventsTickCount() != seen) return;
    TakeAskedScreenshot();
    EventsWait(WakeTime(Clock::now() + std::chrono::hours(1)));
  }
}

void SdlClearText() {
  // Only a terminal understands the clearing sequence; a pipe or a file gets the bare text.
  if (isatty(STDOUT_FILENO) != 0) std::fputs("\x1b[H\x1b[2J", stdout);
}

// A closed standard output ends the game the way SIGTERM does, status 255: its SIGPIPE is blocked
// in this thread (only the signal thread takes signals), so the write reports EPIPE instead.
bool OutputLost() { return errno == EPIPE; }

[[noreturn]] void SdlExit(int status) {
  FinishOnlinePeer();
  if (!OnlineRecordingFault().empty()) std::fprintf(stderr, "zolt2: %s\n", OnlineRecordingFault().c_str());
  FinishRecording(status);
  TickThreadStop();
  AudioClose();
  WindowClose();
  EventsClose();
  SDL_Quit();
  if (std::fflush(stdout) != 0 && OutputLost()) status = 255;
  std::exit(status);
}

void SdlCloseSurface() { WindowClose(); }

void SdlWriteText(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() || Backend.OutputGone || !OutputLost()) return;
  // Once only: the break's own "^C" meets the same closed output.
  Backend.OutputGone = true;
  BreakExit();
}

const PlatformBackend SdlBackend = {
    .OpenSurface = SdlOpenSurface, .CloseSurface = SdlCloseSurface, .SurfaceChanged = SdlSurfaceChanged,
    .FrameBarrier = SdlFrameBarrier, .Poll = SdlPoll, .WaitForKey = SdlWaitForKey,
    .Delay = SdlDelay, .Sound = SdlSound, .NoSound = SdlNoSound,
    .TickStart = SdlTickStart, .TickStop = SdlTickStop, .WaitForTick = SdlWaitForTick,
    .ClearText = SdlClearText, .WriteText = SdlWriteText, .KeyRead = nullptr,
    .KeyTaken = RecordKeyTaken, .Exit = SdlExit,
};

}  // namespace

bool StartSdlOnline(std::vector<std::string>& words, std::string& error) {
  return StartOnlineSeat(words, KeepWindowAlive, AwaitWindowOrServer, error);
}

void StartSdlBackend() {
  // The program handles SIGINT, SIGTERM and the like itself (SDL would turn some into a quit event).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The command line's choices are in already; the file's come next, for every part below.
  SettingsLoad();
  VolumeSet(SettingValue(Setting::Volume), SettingValue(Setting::Mute) != 0);
  PauseSetOnFocusLoss(SettingValue(Setting::PauseOnFocusLoss) != 0);
  SignalsBlock();
  if (SDL_Init(SDL_INIT_EVENTS) != 0)
    std::fprintf(stderr, "zolt2: cannot start SDL (%s)\n", SDL_GetError());
  // Linux lets a sleep overrun by 50 us by default, a few samples of a 1 ms click; ask for 1 us.
  prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
  EventsInit();
  SignalsWatch(EventsWake);
  PacedSetEndHook(HoldAtRecordingEnd);
  RegisterBackend(&SdlBackend);
}
