// The page's key presses into the key queue: each press is one entry (or a break), read by its
// position through the shared key table, printable characters other than letters by the text.
// While the page replays a recording, only the ways out act.
#include "platform/web/web_keys.h"

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/shared/key_translation.h"
#include "platform/shared/window_key_rule.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_recording.h"

namespace {

KeyModifiers ModifiersOf(int packed) {
  return {(packed & PackedKey::Ctrl) != 0, (packed & PackedKey::Alt) != 0, (packed & PackedKey::Shift) != 0,
          (packed & PackedKey::CapsLock) != 0, (packed & PackedKey::NumLock) != 0};
}

char CharacterOf(int packed) { return static_cast<char>((packed >> PackedKey::CharShift) & 0xFF); }

void TakeKey(int packed) {
  const KeyModifiers held = ModifiersOf(packed);
  const KeyAction action =
      TranslateKeyUsage(packed & PackedKey::UsageMask, held, (packed & PackedKey::Repeat) != 0);
  // A replay takes no game keys; Escape and the break still end it.
  if (PageReplays()) {
    const bool escape = action.Kind == KeyActionKind::Code && action.Value == KeyCode::Escape;
    if (escape || action.Kind == KeyActionKind::Break) BreakExit();
    return;
  }
  switch (action.Kind) {
    // A full queue drops the key, as a PC's keyboard buffer does.
    case KeyActionKind::Code: EnqueueKey(action.Value); return;
    case KeyActionKind::Extended: EnqueueExtendedKey(action.Value); return;
    case KeyActionKind::Break: NoteBreak(); return;
    // The page toggles full screen itself, at the press: a browser grants it only there.
    case KeyActionKind::ToggleFullscreen: return;
    // The page keeps whole multiples always, and F12 is the browser's (its developer tools).
    case KeyActionKind::NextScaleMode: return;
    case KeyActionKind::Screenshot: return;
    case KeyActionKind::None: break;
  }
  const char text[2] = {CharacterOf(packed), '\0'};
  uint8_t code = 0;
  if (TranslateText(text, &code, 1) == 1) EnqueueKey(code);
}

}  // namespace

void KeysTake() {
  for (int packed = zolt_page_take_key(); packed >= 0; packed = zolt_page_take_key()) TakeKey(packed);
}

int zolt_page_window_key(int packed) {
  const WindowKey key =
      WindowKeyOfUsage(packed & PackedKey::UsageMask, ModifiersOf(packed), CharacterOf(packed), WindowKeySet::Page);
  return static_cast<int>(key);
}

int zolt_page_key_action(int packed) {
  return static_cast<int>(TranslateKeyUsage(packed & PackedKey::UsageMask, ModifiersOf(packed), false).Kind);
}
