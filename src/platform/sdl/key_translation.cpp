// SDL's key events into the shared key table.
#include "platform/sdl/key_translation.h"

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include "platform/shared/pad_translation.h"

// The shared tables name keys by HID usage and pad controls by SDL's numbers; SDL's own names
// must agree, so that its events pass straight through.
static_assert(SDL_SCANCODE_A == KeyUsage::A && SDL_SCANCODE_C == KeyUsage::C && SDL_SCANCODE_Y == KeyUsage::Y &&
              SDL_SCANCODE_Z == KeyUsage::Z);
// A number that differs stops the build here, instead of turning up as a wrong key in play.
static_assert(SDL_SCANCODE_RETURN == KeyUsage::Enter && SDL_SCANCODE_ESCAPE == KeyUsage::Escape &&
              SDL_SCANCODE_BACKSPACE == KeyUsage::Backspace && SDL_SCANCODE_TAB == KeyUsage::Tab);
// SDL numbers F1 to F10 in a row, so the two ends stand for the keys between them.
static_assert(SDL_SCANCODE_F1 == KeyUsage::F1 && SDL_SCANCODE_F10 == KeyUsage::F10 && SDL_SCANCODE_F11 == KeyUsage::F11 &&
              SDL_SCANCODE_F12 == KeyUsage::F12 &&
              SDL_SCANCODE_PAUSE == KeyUsage::Pause);
static_assert(SDL_SCANCODE_INSERT == KeyUsage::Insert && SDL_SCANCODE_HOME == KeyUsage::Home &&
              SDL_SCANCODE_PAGEUP == KeyUsage::PageUp && SDL_SCANCODE_DELETE == KeyUsage::Delete &&
              SDL_SCANCODE_END == KeyUsage::End && SDL_SCANCODE_PAGEDOWN == KeyUsage::PageDown);
// The cursor keys have neighbouring numbers, so a slip would swap directions.
static_assert(SDL_SCANCODE_RIGHT == KeyUsage::Right && SDL_SCANCODE_LEFT == KeyUsage::Left &&
              SDL_SCANCODE_DOWN == KeyUsage::Down && SDL_SCANCODE_UP == KeyUsage::Up);
// Compared one by one, as SDL puts keypad 0 after 9, not before 1. Keypad 5 is not among them; a
// use of it in the shared table needs a check here too.
static_assert(SDL_SCANCODE_KP_ENTER == KeyUsage::KeypadEnter && SDL_SCANCODE_KP_1 == KeyUsage::Keypad1 &&
              SDL_SCANCODE_KP_2 == KeyUsage::Keypad2 && SDL_SCANCODE_KP_3 == KeyUsage::Keypad3 &&
              SDL_SCANCODE_KP_4 == KeyUsage::Keypad4 && SDL_SCANCODE_KP_6 == KeyUsage::Keypad6 &&
              SDL_SCANCODE_KP_7 == KeyUsage::Keypad7 && SDL_SCANCODE_KP_8 == KeyUsage::Keypad8 &&
              SDL_SCANCODE_KP_9 == KeyUsage::Keypad9 && SDL_SCANCODE_KP_0 == KeyUsage::Keypad0 &&
              SDL_SCANCODE_KP_PERIOD == KeyUsage::KeypadPeriod);
// Nothing below handles pads; these two checks guard the numbers for code that passes SDL's pad
// events on.
static_assert(SDL_CONTROLLER_BUTTON_A == PadButton::A && SDL_CONTROLLER_BUTTON_BACK == PadButton::Back &&
              SDL_CONTROLLER_BUTTON_DPAD_UP == PadButton::DpadUp &&
              SDL_CONTROLLER_BUTTON_DPAD_DOWN == PadButton::DpadDown &&
              SDL_CONTROLLER_BUTTON_DPAD_LEFT == PadButton::DpadLeft &&
              SDL_CONTROLLER_BUTTON_DPAD_RIGHT == PadButton::DpadRight);
static_assert(SDL_CONTROLLER_AXIS_LEFTX == PadAxis::LeftX && SDL_CONTROLLER_AXIS_LEFTY == PadAxis::LeftY);

// Takes the scancode, which names a key's position, so the letter printed on the key plays no
// part. Keeps no state.
KeyAction TranslateKeyDown(int scancode, uint16_t modifiers, bool repeat) {
  // Each of the first three masks joins the left and right key, so right Ctrl alone, 0x80 & 0xC0,
  // counts as Ctrl. Caps and Num are the locks' states, not keys held. The values are matched by
  // position, so their order must follow KeyModifiers' fields.
  const KeyModifiers held{(modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_ALT) != 0, (modifiers & KMOD_SHIFT) != 0,
                          (modifiers & KMOD_CAPS) != 0, (modifiers & KMOD_NUM) != 0};
  return TranslateKeyUsage(scancode, held, repeat);
}
