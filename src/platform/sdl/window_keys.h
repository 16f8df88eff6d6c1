// The keys that belong to the window and never reach the game: pause, volume, mute and help.
#pragma once
#include <cstdint>

#include "platform/shared/window_key_rule.h"

// What a key going down means to the window (scancode an SDL_Scancode, keycode the SDL_Keycode
// the layout gives it, modifiers SDL_Keymod bits): the shared rule for the desktop's window
// (WindowKeyOfUsage), with the scancode as the HID usage and the keycode as the marking.
// Never Screenshot or NextScaleMode: F12 goes through the key table here. Pure.
WindowKey WindowKeyOf(int scancode, int32_t keycode, uint16_t modifiers);

// Takes a key going down or coming up, if it is the window's: acts on it and returns true (the
// game never sees it). Program's thread only.
bool WindowKeysTakeDown(int scancode, int32_t keycode, uint16_t modifiers, bool repeat);
bool WindowKeysTakeUp(int scancode);
// Whether a text input event should be dropped: the character of a keypad key taken for the
// volume (it arrives after the key), or any text while paused. Clears the first.
bool WindowKeysDropText(const char* text);
