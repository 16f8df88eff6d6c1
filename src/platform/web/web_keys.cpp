// The page's key presses into the key queue: each press is one entry (or a break), read by its
// position through the shared key table, printable characters other than letters by the text.
// While the page replays a recording, only the ways out act (replay_input.h).
#include "platform/web/web_keys.h"

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/shared/key_translation.h"
#include "platform/shared/replay_input.h"
#include "platform/shared/window_key_rule.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_online.h"
#include "platform/web/web_recording.h"

namespace {

KeyModifiers ModifiersOf(int packed) {
  return {(packed & PackedKey::Ctrl) != 0, (packed & PackedKey::Alt) != 0, (packed & PackedKey::Shift) != 0,
          (packed & PackedKey::CapsLock) != 0, (packed & PackedKey::NumLock) != 0};
}

char CharacterOf(int packed) { return static_cast<char>((packed >> PackedKey::CharShift) & 0xFF); }

// A printable character other than a letter, which the key table leaves to the typed text.
KeyAction TextAction(int packed) {
  const char text[2] = {CharacterOf(packed), '\0'};
  uint8_t code = 0;
  if (TranslateText(text, &code, 1) == 1) return {KeyActionKind::Code, code};
  return {KeyActionKind::None, 0};
}

void TakeKey(int packed) {
  KeyAction action =
      TranslateKeyUsage(packed & PackedKey::UsageMask, ModifiersOf(packed), (packed & PackedKey::Repeat) != 0);
  if (action.Kind == KeyActionKind::None) action = TextAction(packed);
  // An online seat's keys go to the server, and come back stamped as the match's.
  if (PageOnlineSeat()) {
    if (action.Kind == KeyActionKind::Code) PageOnlineSendKey(ScriptKeyKind::Ordinary, action.Value);
    if (action.Kind == KeyActionKind::Extended) PageOnlineSendKey(ScriptKeyKind::Extended, action.Value);
    if (action.Kind == KeyActionKind::Break) PageOnlineSendKey(ScriptKeyKind::Break, 0);
    return;
  }
  if (PageReplays() && ReplayDrops(ReplayInputOf(action))) return;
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
    case KeyActionKind::None: return;
  }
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
