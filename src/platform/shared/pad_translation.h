// What the gamepads' buttons and sticks mean to the program: which player each pad plays, and the
// key codes its pushes, presses and held directions give. Pure (no pad library), so every back
// end feeds it and a test drives it.
#pragma once
#include <cstdint>

#include "platform/shared/key_translation.h"

// Slot 0 plays player 1 (s x y c, Tab), slot 1 player 2 (cursor keys, Enter).
constexpr int PadSlotCount = 2;
constexpr int NoPadSlot = -1;

// A held direction repeats as a typical keyboard does: first after the delay, then at the rate.
constexpr uint32_t PadRepeatDelayMs = 500;
constexpr uint32_t PadRepeatsPerSecond = 30;
// At most this many repeats are given at one look, so a program that stopped taking events for
// a while does not get a burst of keys; the ones beyond are skipped.
constexpr int PadRepeatBurstMax = 3;

// The left stick: a push starts beyond StickPressAt on its dominant axis and ends below
// StickReleaseAt; while held, the other axis takes over only when it leads by StickSwitchMargin,
// so a stick resting near a diagonal does not flicker between two directions.
constexpr int StickPressAt = 8000;
constexpr int StickReleaseAt = 6000;
constexpr int StickSwitchMargin = 3000;

// The buttons and axes that mean something, numbered as SDL's game controller numbers them (the
// desktop passes SDL's numbers straight through; another back end maps its own onto these).
namespace PadButton {
constexpr int A = 0;
constexpr int Back = 4;
constexpr int DpadUp = 11;
constexpr int DpadDown = 12;
constexpr int DpadLeft = 13;
constexpr int DpadRight = 14;
}  // namespace PadButton
namespace PadAxis {
constexpr int LeftX = 0;
constexpr int LeftY = 1;
}  // namespace PadAxis

// The keys one call gives, in the order to queue them.
struct PadKeys {
  int Count;
  KeyAction Keys[PadRepeatBurstMax];
};

// Frees both slots and forgets every pad's holds and repeats.
void PadSlotsReset();
// A pad (by the back end's id for it) was connected: gives it the free slot, player 1's first, or the
// slot it already has; NoPadSlot when both slots are taken (that pad plays for nobody).
int PadSlotTake(int32_t instance_id);
// The slot of a pad, or NoPadSlot when it has none.
int PadSlotOf(int32_t instance_id);
// A pad was removed: frees its slot and ends its holds and repeat; returns the slot, or NoPadSlot.
int PadSlotFree(int32_t instance_id);

// A button (PadButton) of the pad in slot went down or up at time_ms (a millisecond clock).
// A slot of NoPadSlot (a pad playing for nobody) gives nothing.
PadKeys PadButtonDown(int slot, int button, uint32_t time_ms);
PadKeys PadButtonUp(int slot, int button, uint32_t time_ms);
// An axis (PadAxis, -32768..32767, positive right and down) of the pad in slot moved to value at time_ms.
PadKeys PadAxisMotion(int slot, int axis, int16_t value, uint32_t time_ms);
// The repeats of the held direction of the pad in slot that have fallen due by now_ms.
PadKeys PadRepeatsDue(int slot, uint32_t now_ms);
// Milliseconds from now_ms to the next repeat of any pad (0 when one is due); UINT32_MAX if none.
uint32_t PadNextRepeatWaitMs(uint32_t now_ms);
