// Which keys the window takes for itself (pause, volume, mute, help): never a key the game reads.
#include "platform/sdl/window_keys.h"

#include <gtest/gtest.h>
#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include "platform/sdl/key_translation.h"

namespace {

// Passes key presses to WindowKeyOf as scancode, keycode and modifiers, and compares the action it
// returns. The first test goes through KeyCase rows, where What names the row in a failure. The
// second takes keys that TranslateKeyDown turns into an action and requires WindowKey::None for
// each, so the two functions cannot both claim one of them.
struct KeyCase {
  const char* What;
  int Scancode;
  int32_t Keycode;
  uint16_t Modifiers;
  WindowKey Expected;
};

TEST(WindowKeys, PauseVolumeMuteAndHelpByTheirKeys) {
  // Letters go by their mark, the keycode: P at the scancode of R still pauses, and the scancode
  // of P marked L does nothing. The place matters too: scancodes C and S give None even when
  // marked M or P, because the game reads those places.
  const KeyCase cases[] = {
      {"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0, WindowKey::Pause},
      {"Ctrl+Pause is the break", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, WindowKey::None},
      {"P", SDL_SCANCODE_P, SDLK_p, 0, WindowKey::Pause},
      {"Shift+P", SDL_SCANCODE_P, SDLK_p, KMOD_LSHIFT, WindowKey::Pause},
      {"P with Caps Lock", SDL_SCANCODE_P, SDLK_p, KMOD_CAPS, WindowKey::Pause},
      {"Ctrl+P", SDL_SCANCODE_P, SDLK_p, KMOD_RCTRL, WindowKey::None},
      {"Alt+P", SDL_SCANCODE_P, SDLK_p, KMOD_LALT, WindowKey::None},
      {"Dvorak: the key marked P", SDL_SCANCODE_R, SDLK_p, 0, WindowKey::Pause},
      {"Dvorak: the key at P's place, marked L", SDL_SCANCODE_P, SDLK_l, 0, WindowKey::None},
      {"M", SDL_SCANCODE_M, SDLK_m, 0, WindowKey::Mute},
      {"AZERTY: the key marked M", SDL_SCANCODE_SEMICOLON, SDLK_m, 0, WindowKey::Mute},
      {"Ctrl+M types Enter", SDL_SCANCODE_M, SDLK_m, KMOD_LCTRL, WindowKey::None},
      {"Workman: M on player 1's right key", SDL_SCANCODE_C, SDLK_m, 0, WindowKey::None},
      {"a layout with P on player 1's up key", SDL_SCANCODE_S, SDLK_p, 0, WindowKey::None},
      {"keypad -", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 0, WindowKey::VolumeDown},
      {"keypad + with Num Lock", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NUM, WindowKey::VolumeUp},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, WindowKey::Help},
      {"the main row's -", SDL_SCANCODE_MINUS, SDLK_MINUS, 0, WindowKey::None},
      {"F2", SDL_SCANCODE_F2, SDLK_F2, 0, WindowKey::None},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(WindowKeyOf(c.Scancode, c.Keycode, c.Modifiers), c.Expected) << c.What;
}

TEST(WindowKeys, NoKeyTheGameReadsIsTheWindows) {
  // Every key that steers, warps, starts or ends, as the QWERTY and QWERTZ layouts mark it.
  const struct {
    int Scancode;
    int32_t Keycode;
  } game_keys[] = {
      {SDL_SCANCODE_S, SDLK_s},      {SDL_SCANCODE_X, SDLK_x},       {SDL_SCANCODE_Z, SDLK_z},
      {SDL_SCANCODE_Z, SDLK_y},      {SDL_SCANCODE_C, SDLK_c},       {SDL_SCANCODE_TAB, SDLK_TAB},
      {SDL_SCANCODE_RETURN, SDLK_RETURN}, {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE}, {SDL_SCANCODE_UP, SDLK_UP}, {SDL_SCANCODE_DOWN, SDLK_DOWN},
      {SDL_SCANCODE_LEFT, SDLK_LEFT}, {SDL_SCANCODE_RIGHT, SDLK_RIGHT},
  };
  // The int{} casts give the braced list one element type; a plain 0 beside SDL's enumerators
  // would not compile here.
  for (int modifiers : {0, int{KMOD_LSHIFT}, int{KMOD_LCTRL}, int{KMOD_CAPS}, int{KMOD_NUM}})
    for (const auto& key : game_keys) {
      // Proves the row belongs in the table: if the game stopped reading this key, the check for
      // None below would say nothing about a clash.
      EXPECT_NE(TranslateKeyDown(key.Scancode, static_cast<uint16_t>(modifiers), false).Kind, KeyActionKind::None);
      EXPECT_EQ(WindowKeyOf(key.Scancode, key.Keycode, static_cast<uint16_t>(modifiers)), WindowKey::None)
          << "scancode " << key.Scancode << " with modifiers " << modifiers;
    }
}

}  // namespace
