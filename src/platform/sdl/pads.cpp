// Gamepads: opens a pad as it is connected, closes it as it goes, and queues what it types.
#include "platform/sdl/pads.h"

#include <SDL.h>

#include <cstdio>

#include "platform/backend.h"
#include "platform/shared/pad_translation.h"
#include "platform/sdl/pause.h"

namespace {

struct PadsState {
  SDL_GameController* Controllers[PadSlotCount];  // by slot; nullptr while the slot is free
};

PadsState Pads;

void Enqueue(const PadKeys& keys) {
  // Paused, nothing is queued (the pad's own state still follows its buttons).
  if (PauseActive()) return;
  // A full queue drops the key, as a PC's keyboard buffer does.
  for (int i = 0; i < keys.Count; ++i) {
    if (keys.Keys[i].Kind == KeyActionKind::Extended)
      EnqueueExtendedKey(keys.Keys[i].Value);
    else
      EnqueueKey(keys.Keys[i].Value);
  }
}

// A pad was connected (device_index as SDL numbers devices now): it takes the free slot, if any.
void TakeAdded(int device_index) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
  // SDL also reports pads that were there at start-up; one seen already keeps its slot.
  if (id < 0 || PadSlotOf(id) != NoPadSlot) return;
  const int slot = PadSlotTake(id);
  if (slot == NoPadSlot) return;
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (controller == nullptr) {
    std::fprintf(stderr, "zolt2: cannot open a gamepad (%s)\n", SDL_GetError());
    PadSlotFree(id);
    return;
  }
  Pads.Controllers[slot] = controller;
}

void TakeRemoved(SDL_JoystickID id) {
  const int slot = PadSlotFree(id);
  if (slot == NoPadSlot) return;
  SDL_GameControllerClose(Pads.Controllers[slot]);
  Pads.Controllers[slot] = nullptr;
}

}  // namespace

void PadsInit() {
  PadSlotsReset();
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "zolt2: playing without gamepads (%s)\n", SDL_GetError());
}

bool PadsTakeEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: TakeAdded(event.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: TakeRemoved(event.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
      Enqueue(PadButtonDown(PadSlotOf(event.cbutton.which), event.cbutton.button, event.cbutton.timestamp));
      return true;
    case SDL_CONTROLLERBUTTONUP:
      Enqueue(PadButtonUp(PadSlotOf(event.cbutton.which), event.cbutton.button, event.cbutton.timestamp));
      return true;
    case SDL_CONTROLLERAXISMOTION:
      Enqueue(PadAxisMotion(PadSlotOf(event.caxis.which), event.caxis.axis, event.caxis.value, event.caxis.timestamp));
      return true;
    default: return false;
  }
}

void PadsTakeRepeats(uint32_t now_ms) {
  for (int slot = 0; slot < PadSlotCount; ++slot) Enqueue(PadRepeatsDue(slot, now_ms));
}

uint32_t PadsRepeatWaitMs(uint32_t now_ms) { return PadNextRepeatWaitMs(now_ms); }

void PadsClose() {
  for (SDL_GameController*& controller : Pads.Controllers) {
    if (controller != nullptr) SDL_GameControllerClose(controller);
    controller = nullptr;
  }
  PadSlotsReset();
}
