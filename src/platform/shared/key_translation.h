// What one key press means to the program: the codes to queue, a break, the full-screen toggle,
// the next scale mode or a screenshot. Keys are named by their USB HID usage (keyboard page), the
// physical position that SDL's scancodes and the browser's KeyboardEvent.code both stand for, so every back end shares this
// table. Pure functions of the press, so a test can drive them.
#pragma once
#include <cstdint>

enum class KeyActionKind : uint8_t { None, Code, Extended, Break, ToggleFullscreen, NextScaleMode, Screenshot };

// Kind Code: Value is the character to queue; Extended: Value is the PC scan code read after a 0.
struct KeyAction {
  KeyActionKind Kind;
  uint8_t Value;
};

// The modifier and lock states at the press.
struct KeyModifiers {
  bool Ctrl, Alt, Shift, CapsLock, NumLock;
};

// The HID usages (keyboard page) the table knows.
namespace KeyUsage {
constexpr int A = 4;
constexpr int C = 6;
constexpr int Y = 28;
constexpr int Z = 29;
constexpr int Enter = 40;
constexpr int Escape = 41;
constexpr int Backspace = 42;
constexpr int Tab = 43;
constexpr int F1 = 58;
constexpr int F9 = 66;
constexpr int F10 = 67;
constexpr int F11 = 68;
constexpr int F12 = 69;
constexpr int Pause = 72;
constexpr int Insert = 73;
constexpr int Home = 74;
constexpr int PageUp = 75;
constexpr int Delete = 76;
constexpr int End = 77;
constexpr int PageDown = 78;
constexpr int Right = 79;
constexpr int Left = 80;
constexpr int Down = 81;
constexpr int Up = 82;
constexpr int KeypadMinus = 86;
constexpr int KeypadPlus = 87;
constexpr int KeypadEnter = 88;
constexpr int Keypad1 = 89;
constexpr int Keypad2 = 90;
constexpr int Keypad3 = 91;
constexpr int Keypad4 = 92;
constexpr int Keypad6 = 94;
constexpr int Keypad7 = 95;
constexpr int Keypad8 = 96;
constexpr int Keypad9 = 97;
constexpr int Keypad0 = 98;
constexpr int KeypadPeriod = 99;
}  // namespace KeyUsage

// A key went down (or repeats). Letters come from here only, read by position as a QWERTZ
// keyboard types them; printable characters other than letters give None here, as they come
// from the typed text (TranslateText).
KeyAction TranslateKeyUsage(int usage, KeyModifiers modifiers, bool repeat);

// Typed text (UTF-8): stores the codes to queue (ASCII 32..126 except letters, which the key path
// has already queued) in codes, at most capacity; returns how many.
int TranslateText(const char* text, uint8_t* codes, int capacity);
