// What one key event of the window means to the program: the codes to queue, a break, the
// full-screen toggle or the next scale mode. Pure functions of the event's fields, so a test can drive them.
#pragma once
#include <cstdint>

enum class KeyActionKind : uint8_t { None, Code, Extended, Break, ToggleFullscreen, NextScaleMode };

// Kind Code: Value is the character to queue; Extended: Value is the PC scan code read after a 0.
struct KeyAction {
  KeyActionKind Kind;
  uint8_t Value;
};

// A key went down (or repeats): scancode is an SDL_Scancode, modifiers SDL_Keymod bits.
// Letters come from here only, read by position as a QWERTZ keyboard types them; printable
// characters other than letters give None here, as they arrive as text input.
KeyAction TranslateKeyDown(int scancode, uint16_t modifiers, bool repeat);

// A text input event (UTF-8): stores the codes to queue (ASCII 32..126 except letters, which
// the key-down path has already queued) in codes, at most capacity; returns how many.
int TranslateText(const char* text, uint8_t* codes, int capacity);
