// Which keys belong to the window (the desktop's, or the page around the game) and never reach the
// game: pause, volume, mute, help, and on the page the screenshot and the scale mode.
#pragma once
#include <cstdint>

#include "platform/shared/key_translation.h"

// The numbers are the page's too: it gets them back from the module (zolt_page_window_key).
enum class WindowKey : uint8_t { None, Pause, VolumeDown, VolumeUp, Mute, Help, Screenshot, NextScaleMode };

// Whose keys: the desktop's window, or the page, which takes F9 (the screenshot) and Shift+F12
// (the next scale mode) for itself as well. On the desktop F9 is the game's and F12 goes through
// the key table.
enum class WindowKeySet : uint8_t { Desktop, Page };

// What a key going down means to the window: usage its HID usage, modifiers those held, marking
// the letter the layout marks the key with (either case; 0 if none). Pause (not Ctrl+Pause, the
// break) or the key marked P pauses; the keypad's - and + step the volume; the key marked M mutes;
// F1 is help. P and M count by their marking, except on a key whose position steers player 1
// (the game reads those by position): there the game keeps it. With Ctrl or Alt, P and M are not
// the window's. On the page, F9 and Shift+F12 (without Ctrl or Alt) too. Pure.
WindowKey WindowKeyOfUsage(int usage, KeyModifiers modifiers, char marking, WindowKeySet set);
