// The event pump of the program's thread, its waits, and the wake-ups of the other threads.
#include "platform/sdl/events.h"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "platform/backend.h"
#include "platform/sdl/key_translation.h"
#include "platform/sdl/online_seat.h"
#include "platform/sdl/pads.h"
#include "platform/sdl/pause.h"
#include "platform/sdl/replay_keys.h"
#include "platform/sdl/settings.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/setup_hint.h"
#include "platform/sdl/signals.h"
#include "platform/sdl/window_keys.h"
#include "platform/sdl/x_connection.h"

namespace {

// The longest sleep without looking at the signal flags (a signal also wakes a wait at once).
constexpr auto LongestWait = std::chrono::milliseconds(1000);

struct EventsState {
  uint32_t WakeEvent;  // SDL's user event number of the wake-up, (uint32_t)-1 if none
  int WakeFd = -1;     // an eventfd that the other threads write to wake a wait on the X connection
  std::atomic<uint64_t> Ticks{0};
};

EventsState Events;

void TakeKeyDown(const SDL_KeyboardEvent& key) {
  SetupHintNoteKey();
  if (WindowKeysTakeDown(key.keysym.scancode, key.keysym.sym, key.keysym.mod, key.repeat != 0)) return;
  const KeyAction action = TranslateKeyDown(key.keysym.scancode, key.keysym.mod, key.repeat != 0);
  // Paused, keys are not queued; a break ends the game at once, as nothing reads the keys. The
  // window's own keys (full screen, the scale, a screenshot) work as ever.
  const bool windows_own = action.Kind == KeyActionKind::ToggleFullscreen ||
                           action.Kind == KeyActionKind::NextScaleMode || action.Kind == KeyActionKind::Screenshot;
  if (PauseActive() && !windows_own) {
    if (action.Kind == KeyActionKind::Break) BreakExit();
    return;
  }
  switch (action.Kind) {
    case KeyActionKind::None: break;
    // A full queue drops the key, as a PC's keyboard buffer does.
    case KeyActionKind::Code: EnqueueKey(action.Value); break;
    case KeyActionKind::Extended: EnqueueExtendedKey(action.Value); break;
    case KeyActionKind::Break: NoteBreak(); break;
    case KeyActionKind::ToggleFullscreen:
      WindowToggleFullscreen();
      SettingChange(Setting::Fullscreen, WindowIsFullscreen() ? 1 : 0);
      break;
    case KeyActionKind::NextScaleMode: WindowNextScaleMode(); break;
    case KeyActionKind::Screenshot: AskForScreenshot(); break;
  }
}

void TakeText(const char* text) {
  if (WindowKeysDropText(text)) return;
  uint8_t codes[SDL_TEXTINPUTEVENT_TEXT_SIZE];
  const int count = TranslateText(text, codes, SDL_TEXTINPUTEVENT_TEXT_SIZE);
  for (int i = 0; i < count; ++i) EnqueueKey(codes[i]);
}

}  // namespace

void EventsTake(const SDL_Event& event) {
  if (OnlineSeatTakesEvent(event) || ReplayKeepsEvent(event)) return;
  switch (event.type) {
    case SDL_QUIT: BreakExit();
    case SDL_KEYDOWN: TakeKeyDown(event.key); break;
    case SDL_KEYUP: WindowKeysTakeUp(event.key.keysym.scancode); break;
    case SDL_TEXTINPUT: TakeText(event.text.text); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) BreakExit();
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED)
        WindowNoteDamage(false);
      if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) WindowNoteDamage(true);
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && PauseOnFocusLoss()) PauseBegin();
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      SetupHintNoteKey();
      PadsTakeEvent(event);
      break;
    default: PadsTakeEvent(event); break;
  }
}

namespace {

void TakeSignals() {
  switch (SignalsTake()) {
    case SignalSeen::None: break;
    case SignalSeen::Interrupt:
      if (PauseActive()) BreakExit();
      NoteBreak();
      break;
    case SignalSeen::Terminate: BreakExit();
  }
}

// SDL's own wait on X11 is woken from another thread by an X message that a second connection
// sends to the window; on a busy machine the server can take it after the window's destruction,
// sent later on the first connection, and the error ends the process (status 1) when SDL closes
// down. So the program's thread waits on the connection itself, woken through the eventfd, and
// no thread but this one sends anything to the X server. SDL's wait stays where it sends no such
// message: without a window, or under other video drivers.
bool WaitsOnTheConnection() { return Events.WakeFd >= 0 && XConnectionFd() >= 0; }

void WaitOnTheConnection(int wait_ms) {
  // SDL reads the pads only when it takes events: every millisecond while one is there, as its
  // own wait does.
  if (SDL_NumJoysticks() > 0) wait_ms = std::min(wait_ms, 1);
  // Events already taken from the connection, by SDL or by Xlib, would not make it readable.
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE || XConnectionHasEvents()) return;
  // Online, a message from the server ends the wait too (poll passes over a descriptor of -1).
  bool message_ready = false;
  const int online = OnlineSeatWaitFd(message_ready);
  if (message_ready) return;
  pollfd watched[3] = {{XConnectionFd(), POLLIN, 0}, {Events.WakeFd, POLLIN, 0}, {online, POLLIN, 0}};
  poll(watched, 3, wait_ms);
  if ((watched[1].revents & POLLIN) != 0) {
    // Takes the count back to 0; a failed read leaves it set, and the next wait returns at once.
    uint64_t wakes = 0;
    [[maybe_unused]] const ssize_t taken = read(Events.WakeFd, &wakes, sizeof wakes);
  }
}

}  // namespace

void EventsInit() {
  Events.WakeEvent = SDL_RegisterEvents(1);
  Events.WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  PadsInit();
}

void EventsClose() { PadsClose(); }

void EventsPump() {
  TakeSignals();
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) EventsTake(event);
  PadsTakeRepeats(SDL_GetTicks());
}

void EventsWait(SteadyTime wake) {
  TakeSignals();
  const SteadyTime now = std::chrono::steady_clock::now();
  if (wake <= now) return;
  const auto wait = std::min<std::chrono::steady_clock::duration>(wake - now, LongestWait);
  // Rounded up: waking before the time asked for would only loop round again. A held pad
  // direction cuts the wait short when it is due to repeat.
  const auto wait_ms = std::min<int64_t>(std::chrono::ceil<std::chrono::milliseconds>(wait).count(),
                                         PadsRepeatWaitMs(SDL_GetTicks()));
  const int timeout_ms = static_cast<int>(std::max<int64_t>(wait_ms, 1));
  SDL_Event event;
  if (WaitsOnTheConnection()) WaitOnTheConnection(timeout_ms);
  else if (SDL_WaitEventTimeout(&event, timeout_ms) == 1) EventsTake(event);
  EventsPump();
}

bool EventsWaitOnDescriptors() { return WaitsOnTheConnection(); }

void EventsWake() {
  const uint64_t one = 1;
  // Fails only when the count is full, after 2^64 - 1 wake-ups nobody took: woken already.
  if (Events.WakeFd >= 0) {
    [[maybe_unused]] const ssize_t added = write(Events.WakeFd, &one, sizeof one);
  }
  if (Events.WakeEvent == static_cast<uint32_t>(-1)) return;
  SDL_Event event{};
  event.type = Events.WakeEvent;
  SDL_PushEvent(&event);
}

void EventsNoteTick() {
  // Counted before the wake-up, so that a waiter who sees the event also sees the count.
  Events.Ticks.fetch_add(1);
  EventsWake();
}

uint64_t EventsTickCount() { return Events.Ticks.load(); }
