// Gamepad events to the key codes of the pad's player: slots, d-pad and stick pushes, repeats.
#include "platform/shared/pad_translation.h"

#include <cstdlib>

#include "platform/backend.h"
#include "platform/console.h"

namespace {

enum class PadDirection : uint8_t { None, Up, Down, Left, Right };
enum class PushSource : uint8_t { None, Dpad, Stick };

// One connected pad: what it holds and what repeats.
struct PadRecord {
  bool InUse;
  int32_t InstanceId;
  uint8_t DpadHeld;              // bit per d-pad direction held (bit n for PadDirection n)
  int16_t StickX, StickY;        // the left stick's last values
  PadDirection StickDirection;   // the stick's push, None inside the dead zone
  PushSource RepeatSource;       // what holds the repeating direction, None when nothing repeats
  PadDirection RepeatDirection;  // the latest push, which repeats while its source holds it
  uint32_t PushTimeMs;
  uint32_t RepeatsGiven;         // repeats of this push so far (given or skipped)
};

struct PadSlotsState {
  PadRecord Pads[PadSlotCount];
};

PadSlotsState Slots;

bool ValidSlot(int slot) { return slot >= 0 && slot < PadSlotCount; }

// now is at or past due on a 32-bit millisecond clock, which wraps after 49 days.
bool Reached(uint32_t now_ms, uint32_t due_ms) { return static_cast<int32_t>(now_ms - due_ms) >= 0; }

// The key a player's direction types: player 1's letters, player 2's cursor keys.
KeyAction DirectionKey(int slot, PadDirection direction) {
  static constexpr char Letters[] = {0, 's', 'x', 'y', 'c'};
  static constexpr uint8_t Scans[] = {0, ScanCode::Up, ScanCode::Down, ScanCode::Left, ScanCode::Right};
  const auto index = static_cast<int>(direction);
  if (slot == 0) return {KeyActionKind::Code, static_cast<uint8_t>(Letters[index])};
  return {KeyActionKind::Extended, Scans[index]};
}

PadKeys NoKeys() { return PadKeys{}; }

PadKeys OneKey(KeyAction key) {
  PadKeys keys{};
  keys.Keys[keys.Count++] = key;
  return keys;
}

// A new push: its key now, and it repeats from now on while its source holds it.
PadKeys Push(int slot, PushSource source, PadDirection direction, uint32_t time_ms) {
  PadRecord& pad = Slots.Pads[slot];
  pad.RepeatSource = source;
  pad.RepeatDirection = direction;
  pad.PushTimeMs = time_ms;
  pad.RepeatsGiven = 0;
  return OneKey(DirectionKey(slot, direction));
}

// The source let go of direction: the repeat ends if it was that source's push.
void Release(PadRecord& pad, PushSource source, PadDirection direction) {
  if (pad.RepeatSource == source && pad.RepeatDirection == direction) pad.RepeatSource = PushSource::None;
}

// When the nth repeat (from 0) of a push is due: spread over whole seconds, so that the rate is
// exactly PadRepeatsPerSecond although 1000 / 30 is no whole number of milliseconds.
uint32_t RepeatDueMs(const PadRecord& pad, uint32_t n) {
  return pad.PushTimeMs + PadRepeatDelayMs + static_cast<uint32_t>(uint64_t{n} * 1000 / PadRepeatsPerSecond);
}

PadDirection DpadDirectionOf(int button) {
  switch (button) {
    case PadButton::DpadUp: return PadDirection::Up;
    case PadButton::DpadDown: return PadDirection::Down;
    case PadButton::DpadLeft: return PadDirection::Left;
    case PadButton::DpadRight: return PadDirection::Right;
    default: return PadDirection::None;
  }
}

PadDirection HorizontalOf(int x) { return x < 0 ? PadDirection::Left : PadDirection::Right; }
// The stick axes point down: negative values are up.
PadDirection VerticalOf(int y) { return y < 0 ? PadDirection::Up : PadDirection::Down; }

// The stick's push for its values, given the push it had: dead zone with hysteresis, the
// dominant axis deciding, and a lead needed to change axis while held.
PadDirection StickDirectionFor(PadDirection held, int x, int y) {
  const int ax = std::abs(x);
  const int ay = std::abs(y);
  const int dominant = ax > ay ? ax : ay;
  if (held == PadDirection::None) {
    if (dominant <= StickPressAt) return PadDirection::None;
    return ax > ay ? HorizontalOf(x) : VerticalOf(y);
  }
  if (dominant < StickReleaseAt) return PadDirection::None;
  const bool horizontal = held == PadDirection::Left || held == PadDirection::Right;
  if (horizontal) return ay > ax + StickSwitchMargin ? VerticalOf(y) : HorizontalOf(x);
  return ax > ay + StickSwitchMargin ? HorizontalOf(x) : VerticalOf(y);
}

}  // namespace

void PadSlotsReset() { Slots = PadSlotsState{}; }

int PadSlotTake(int32_t instance_id) {
  const int known = PadSlotOf(instance_id);
  if (known != NoPadSlot) return known;
  for (int slot = 0; slot < PadSlotCount; ++slot)
    if (!Slots.Pads[slot].InUse) {
      Slots.Pads[slot] = PadRecord{};
      Slots.Pads[slot].InUse = true;
      Slots.Pads[slot].InstanceId = instance_id;
      return slot;
    }
  return NoPadSlot;
}

int PadSlotOf(int32_t instance_id) {
  for (int slot = 0; slot < PadSlotCount; ++slot)
    if (Slots.Pads[slot].InUse && Slots.Pads[slot].InstanceId == instance_id) return slot;
  return NoPadSlot;
}

int PadSlotFree(int32_t instance_id) {
  const int slot = PadSlotOf(instance_id);
  if (slot != NoPadSlot) Slots.Pads[slot] = PadRecord{};
  return slot;
}

PadKeys PadButtonDown(int slot, int button, uint32_t time_ms) {
  if (!ValidSlot(slot) || !Slots.Pads[slot].InUse) return NoKeys();
  PadRecord& pad = Slots.Pads[slot];
  // The warp key of the pad's own player; Enter also starts the match on the setup screen.
  if (button == PadButton::A) return OneKey({KeyActionKind::Code, static_cast<uint8_t>(slot == 0 ? 9 : 13)});
  if (button == PadButton::Back) return OneKey({KeyActionKind::Code, 27});
  const PadDirection direction = DpadDirectionOf(button);
  if (direction == PadDirection::None) return NoKeys();
  const auto bit = static_cast<uint8_t>(1U << static_cast<int>(direction));
  // A second down without an up in between is no new push.
  if ((pad.DpadHeld & bit) != 0) return NoKeys();
  pad.DpadHeld |= bit;
  return Push(slot, PushSource::Dpad, direction, time_ms);
}

PadKeys PadButtonUp(int slot, int button, uint32_t /*time_ms*/) {
  if (!ValidSlot(slot) || !Slots.Pads[slot].InUse) return NoKeys();
  PadRecord& pad = Slots.Pads[slot];
  const PadDirection direction = DpadDirectionOf(button);
  if (direction == PadDirection::None) return NoKeys();
  pad.DpadHeld = static_cast<uint8_t>(pad.DpadHeld & ~(1U << static_cast<int>(direction)));
  // As on a keyboard, letting go of the key that repeats stops the repeat even while an earlier
  // one is still held.
  Release(pad, PushSource::Dpad, direction);
  return NoKeys();
}

PadKeys PadAxisMotion(int slot, int axis, int16_t value, uint32_t time_ms) {
  if (!ValidSlot(slot) || !Slots.Pads[slot].InUse) return NoKeys();
  PadRecord& pad = Slots.Pads[slot];
  if (axis == PadAxis::LeftX)
    pad.StickX = value;
  else if (axis == PadAxis::LeftY)
    pad.StickY = value;
  else
    return NoKeys();
  const PadDirection before = pad.StickDirection;
  pad.StickDirection = StickDirectionFor(before, pad.StickX, pad.StickY);
  if (pad.StickDirection == before) return NoKeys();
  Release(pad, PushSource::Stick, before);
  if (pad.StickDirection == PadDirection::None) return NoKeys();
  return Push(slot, PushSource::Stick, pad.StickDirection, time_ms);
}

PadKeys PadRepeatsDue(int slot, uint32_t now_ms) {
  if (!ValidSlot(slot) || !Slots.Pads[slot].InUse) return NoKeys();
  PadRecord& pad = Slots.Pads[slot];
  PadKeys keys{};
  if (pad.RepeatSource == PushSource::None) return keys;
  while (keys.Count < PadRepeatBurstMax && Reached(now_ms, RepeatDueMs(pad, pad.RepeatsGiven))) {
    keys.Keys[keys.Count++] = DirectionKey(slot, pad.RepeatDirection);
    ++pad.RepeatsGiven;
  }
  if (Reached(now_ms, RepeatDueMs(pad, pad.RepeatsGiven))) {
    // Skip what is overdue beyond the burst: the next repeat is the first one after now.
    const uint64_t late_ms = now_ms - RepeatDueMs(pad, 0);
    pad.RepeatsGiven = static_cast<uint32_t>(late_ms * PadRepeatsPerSecond / 1000 + 1);
  }
  return keys;
}

uint32_t PadNextRepeatWaitMs(uint32_t now_ms) {
  uint32_t wait_ms = UINT32_MAX;
  for (const PadRecord& pad : Slots.Pads) {
    if (!pad.InUse || pad.RepeatSource == PushSource::None) continue;
    const uint32_t due_ms = RepeatDueMs(pad, pad.RepeatsGiven);
    const uint32_t until_ms = Reached(now_ms, due_ms) ? 0 : due_ms - now_ms;
    if (until_ms < wait_ms) wait_ms = until_ms;
  }
  return wait_ms;
}
