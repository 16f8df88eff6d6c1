// The rule of the window's own keys, on the key's position, its modifiers and its marking.
#include "platform/shared/window_key_rule.h"

namespace {

// The positions of player 1's steering keys, as the key table reads them.
bool SteersPlayerOne(int usage) {
  const KeyAction action = TranslateKeyUsage(usage, KeyModifiers{}, false);
  if (action.Kind != KeyActionKind::Code) return false;
  const uint8_t c = action.Value;
  return c == 's' || c == 'x' || c == 'y' || c == 'c';
}

char LowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

WindowKey WindowKeyOfUsage(int usage, KeyModifiers modifiers, char marking, WindowKeySet set) {
  using namespace KeyUsage;
  const bool page = set == WindowKeySet::Page;
  if (usage == Pause) return modifiers.Ctrl ? WindowKey::None : WindowKey::Pause;
  if (page && usage == F12 && modifiers.Shift && !modifiers.Ctrl && !modifiers.Alt) return WindowKey::NextScaleMode;
  if (usage == F1) return WindowKey::Help;
  if (page && usage == F9) return WindowKey::Screenshot;
  if (usage == KeypadMinus) return WindowKey::VolumeDown;
  if (usage == KeypadPlus) return WindowKey::VolumeUp;
  if (modifiers.Ctrl || modifiers.Alt || SteersPlayerOne(usage)) return WindowKey::None;
  const char letter = LowerCase(marking);
  if (letter == 'p') return WindowKey::Pause;
  if (letter == 'm') return WindowKey::Mute;
  return WindowKey::None;
}
