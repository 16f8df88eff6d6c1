// The window's own keys: which they are, and what each does.
#include "platform/sdl/window_keys.h"

#include <SDL_keyboard.h>

#include "platform/sdl/help.h"
#include "platform/sdl/key_translation.h"
#include "platform/sdl/pause.h"
#include "platform/sdl/volume.h"

namespace {

struct WindowKeysState {
  char SwallowText;  // the text of the keypad key just taken, 0 if none
};

WindowKeysState Keys;

// The positions of player 1's steering keys, as the key table reads them.
bool SteersByPosition(int scancode) {
  const KeyAction action = TranslateKeyDown(scancode, 0, false);
  if (action.Kind != KeyActionKind::Code) return false;
  const uint8_t c = action.Value;
  return c == 's' || c == 'x' || c == 'y' || c == 'c';
}

}  // namespace

WindowKey WindowKeyOf(int scancode, int32_t keycode, uint16_t modifiers) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  if (scancode == SDL_SCANCODE_PAUSE) return ctrl ? WindowKey::None : WindowKey::Pause;
  if (scancode == SDL_SCANCODE_F1) return WindowKey::Help;
  if (scancode == SDL_SCANCODE_KP_MINUS) return WindowKey::VolumeDown;
  if (scancode == SDL_SCANCODE_KP_PLUS) return WindowKey::VolumeUp;
  if (ctrl || alt || SteersByPosition(scancode)) return WindowKey::None;
  if (keycode == SDLK_p) return WindowKey::Pause;
  if (keycode == SDLK_m) return WindowKey::Mute;
  return WindowKey::None;
}

bool WindowKeysTakeDown(int scancode, int32_t keycode, uint16_t modifiers, bool repeat) {
  Keys.SwallowText = 0;
  const WindowKey key = WindowKeyOf(scancode, keycode, modifiers);
  switch (key) {
    case WindowKey::None: return false;
    // A held key toggles once.
    case WindowKey::Pause:
      if (!repeat) PauseToggle();
      break;
    case WindowKey::Mute:
      if (!repeat) VolumeToggleMute();
      break;
    case WindowKey::Help:
      if (!repeat) HelpKeyDown();
      break;
    // Held, the volume keys repeat as the keyboard repeats them.
    case WindowKey::VolumeDown:
      VolumeStepBy(-1);
      Keys.SwallowText = '-';
      break;
    case WindowKey::VolumeUp:
      VolumeStepBy(1);
      Keys.SwallowText = '+';
      break;
  }
  return true;
}

bool WindowKeysTakeUp(int scancode) {
  if (scancode != SDL_SCANCODE_F1) return false;
  HelpKeyUp();
  return true;
}

bool WindowKeysDropText(const char* text) {
  const char swallow = Keys.SwallowText;
  Keys.SwallowText = 0;
  if (PauseActive()) return true;
  return swallow != 0 && text[0] == swallow && text[1] == '\0';
}
