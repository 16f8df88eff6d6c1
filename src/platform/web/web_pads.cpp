// The browser's gamepads: their states compared with the last look give the button and stick
// changes that the desktop gets as events, fed to the same per-player translation.
#include "platform/web/web_pads.h"

#include <cstdint>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/shared/pad_translation.h"
#include "platform/shared/replay_input.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_recording.h"

namespace {

// The standard mapping's button numbers of the buttons the translation knows, with its own.
struct ButtonPair {
  int Standard;
  int Pad;
};
constexpr ButtonPair Buttons[] = {
    {0, PadButton::A},         {8, PadButton::Back},     {12, PadButton::DpadUp},
    {13, PadButton::DpadDown}, {14, PadButton::DpadLeft}, {15, PadButton::DpadRight},
};

struct PadLook {
  bool Connected;
  int32_t Pressed;
  int32_t X, Y;
};

struct PadsState {
  PadLook Last[PagePadCount];
};

PadsState Pads;

uint32_t NowMs() { return static_cast<uint32_t>(static_cast<uint64_t>(zolt_page_now_ms())); }

void Enqueue(const PadKeys& keys) {
  // A full queue drops the key, as a PC's keyboard buffer does.
  for (int i = 0; i < keys.Count; ++i) {
    // A replay takes no game keys; Back (the pad's Escape) ends it.
    if (PageReplays() && ReplayDrops(ReplayInputOf(keys.Keys[i]))) continue;
    if (keys.Keys[i].Kind == KeyActionKind::Extended)
      EnqueueExtendedKey(keys.Keys[i].Value);
    else
      EnqueueKey(keys.Keys[i].Value);
  }
}

void TakeChanges(int index, const PadLook& now, uint32_t time_ms) {
  PadLook& last = Pads.Last[index];
  if (now.Connected && !last.Connected) PadSlotTake(index);
  if (!now.Connected) {
    if (last.Connected) PadSlotFree(index);
    last = PadLook{};
    return;
  }
  const int slot = PadSlotOf(index);
  for (const ButtonPair& button : Buttons) {
    const bool was = (last.Pressed >> button.Standard & 1) != 0;
    const bool is = (now.Pressed >> button.Standard & 1) != 0;
    if (is && !was) Enqueue(PadButtonDown(slot, button.Pad, time_ms));
    if (was && !is) Enqueue(PadButtonUp(slot, button.Pad, time_ms));
  }
  if (now.X != last.X) Enqueue(PadAxisMotion(slot, PadAxis::LeftX, static_cast<int16_t>(now.X), time_ms));
  if (now.Y != last.Y) Enqueue(PadAxisMotion(slot, PadAxis::LeftY, static_cast<int16_t>(now.Y), time_ms));
  last = now;
}

}  // namespace

void PadsReset() {
  PadSlotsReset();
  Pads = PadsState{};
}

void PadsTake() {
  int32_t words[PagePadCount * PagePadWords];
  zolt_page_read_pads(words);
  const uint32_t now_ms = NowMs();
  for (int i = 0; i < PagePadCount; ++i) {
    const int32_t* w = &words[i * PagePadWords];
    TakeChanges(i, PadLook{w[0] != 0, w[1], w[2], w[3]}, now_ms);
  }
  for (int slot = 0; slot < PadSlotCount; ++slot) Enqueue(PadRepeatsDue(slot, now_ms));
}
