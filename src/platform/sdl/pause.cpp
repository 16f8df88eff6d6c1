// The pause: the tick and the speaker held, the delays moved on, a note over the picture.
#include "platform/sdl/pause.h"

#include "platform/online/online_peer.h"
#include "platform/sdl/audio_device.h"
#include "platform/sdl/overlay.h"
#include "platform/sdl/tick_thread.h"
#include "platform/sdl/window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr OverlayColour Shade{0, 0, 0, 200};
constexpr OverlayColour White{255, 255, 255, 255};
constexpr OverlayColour Grey{200, 200, 200, 255};

struct PauseState {
  bool Active;
  bool OnFocusLoss;
  Clock::time_point Since;
  Clock::duration Total;
};

PauseState Pause;

void AddCentred(int y, int magnify, OverlayColour colour, const char* text) {
  OverlayAddText(OverlayLayer::Pause, (640 - OverlayTextWidth(text, magnify)) / 2, y, magnify, colour, text);
}

// A band across the middle of the picture: the word, and how to go on.
void ShowPauseNote() {
  OverlayClear(OverlayLayer::Pause);
  OverlayAddBox(OverlayLayer::Pause, 0, 176, 640, 112, Shade);
  AddCentred(196, 4, White, "PAUSED");
  AddCentred(244, 2, Grey, "P OR PAUSE TO GO ON");
  OverlayShow(OverlayLayer::Pause);
}

}  // namespace

void PauseBegin() {
  // An online match does not stand still for one seat: its clock is the match's.
  if (Pause.Active || !WindowIsOpen() || OnlinePeerActive()) return;
  Pause.Active = true;
  Pause.Since = Clock::now();
  TickThreadHold();
  AudioHold(true);
  ShowPauseNote();
}

void PauseEnd() {
  if (!Pause.Active) return;
  Pause.Active = false;
  TickThreadResume();
  AudioHold(false);
  OverlayHide(OverlayLayer::Pause);
  Pause.Total += Clock::now() - Pause.Since;
}

void PauseToggle() {
  if (Pause.Active) PauseEnd();
  else PauseBegin();
}

bool PauseActive() { return Pause.Active; }

Clock::duration PausedTotal() {
  return Pause.Active ? Pause.Total + (Clock::now() - Pause.Since) : Pause.Total;
}

double UnpausedNowMs() {
  const Clock::time_point now = Clock::now();
  const Clock::duration paused = Pause.Active ? Pause.Total + (now - Pause.Since) : Pause.Total;
  return std::chrono::duration<double, std::milli>(now.time_since_epoch() - paused).count();
}

void PauseSetOnFocusLoss(bool on) { Pause.OnFocusLoss = on; }

bool PauseOnFocusLoss() { return Pause.OnFocusLoss; }
