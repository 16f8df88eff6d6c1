// The window's own keys: which they are, and what each does.
#include "platform/sdl/window_keys.h"

#include <SDL_keyboard.h>

#include "platform/sdl/help.h"
#include "platform/sdl/pause.h"
#include "platform/sdl/volume.h"

// The shared rule names keys by HID usage, which SDL's scancodes are; the letters' keycodes are
// the letters themselves.
static_assert(SDL_SCANCODE_PAUSE == KeyUsage::Pause && SDL_SCANCODE_F1 == KeyUsage::F1 &&
              SDL_SCANCODE_F9 == KeyUsage::F9 && SDL_SCANCODE_F12 == KeyUsage::F12 &&
              SDL_SCANCODE_KP_MINUS == KeyUsage::KeypadMinus && SDL_SCANCODE_KP_PLUS == KeyUsage::KeypadPlus);
static_assert(SDLK_p == 'p' && SDLK_m == 'm');

namespace {

struct WindowKeysState {
  char SwallowText;  // the text of the keypad key just taken, 0 if none
};

WindowKeysState Keys;

// The character a keycode stands for, 0 for a key that types none (SDL's keycodes of the other
// keys lie far above ASCII).
char MarkingOf(int32_t keycode) { return keycode > 0 && keycode < 128 ? static_cast<char>(keycode) : '\0'; }

}  // namespace

WindowKey WindowKeyOf(int scancode, int32_t keycode, uint16_t modifiers) {
  const KeyModifiers held{(modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_ALT) != 0, (modifiers & KMOD_SHIFT) != 0,
                          (modifiers & KMOD_CAPS) != 0, (modifiers & KMOD_NUM) != 0};
  return WindowKeyOfUsage(scancode, held, MarkingOf(keycode), WindowKeySet::Desktop);
}

bool WindowKeysTakeDown(int scancode, int32_t keycode, uint16_t modifiers, bool repeat) {
  Keys.SwallowText = 0;
  const WindowKey key = WindowKeyOf(scancode, keycode, modifiers);
  switch (key) {
    // The page's own keys: the desktop's rule never gives them.
    case WindowKey::None:
    case WindowKey::Screenshot:
    case WindowKey::NextScaleMode: return false;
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
