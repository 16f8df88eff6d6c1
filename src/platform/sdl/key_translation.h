// SDL's key events into the shared key table: SDL's scancodes are USB HID usages already, only
// its modifier bits need reading.
#pragma once
#include <cstdint>

#include "platform/shared/key_translation.h"

// A key went down (or repeats): scancode is an SDL_Scancode, modifiers SDL_Keymod bits.
KeyAction TranslateKeyDown(int scancode, uint16_t modifiers, bool repeat);
