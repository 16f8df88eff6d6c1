// The keys that belong to the window and never reach the game: pause, volume, mute and help.
#pragma once
#include <cstdint>

enum class WindowKey : uint8_t { None, Pause, VolumeDown, VolumeUp, Mute, Help };

// What a key going down means to the window (scancode an SDL_Scancode, keycode the SDL_Keycode
// the layout gives it, modifiers SDL_Keymod bits). Pause (not Ctrl+Pause, the break) or the key
// marked P pauses; the keypad's - and + step the volume; the key marked M mutes; F1 is help.
// P and M count by their marking, except on a key whose position steers player 1 (the game
// reads those by position): there the game keeps it. With Ctrl or Alt, P and M are not the window's.
// Pure: a test can drive it.
WindowKey WindowKeyOf(int scancode, int32_t keycode, uint16_t modifiers);

// Takes a key going down or coming up, if it is the window's: acts on it and returns true (the
// game never sees it). Program's thread only.
bool WindowKeysTakeDown(int scancode, int32_t keycode, uint16_t modifiers, bool repeat);
bool WindowKeysTakeUp(int scancode);
// Whether a text input event should be dropped: the character of a keypad key taken for the
// volume (it arrives after the key), or any text while paused. Clears the first.
bool WindowKeysDropText(const char* text);
