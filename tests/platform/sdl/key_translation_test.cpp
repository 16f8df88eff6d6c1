// Key events of the desktop window to PC keyboard codes, as a table of cases.
#include <SDL_keycode.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/sdl/key_translation.h"

namespace {

// Checks that a key press becomes the right PC keyboard code along two routes: key-down events go
// through TranslateKeyDown, typed UTF-8 text through TranslateText. KeyCases lists the first
// route's input and expected action row by row, and one loop compares them. The Text helper turns
// the second route's output into a string. The last test feeds each press to both and adds up the
// codes, since a key handled by both would type twice and a key handled by neither would be lost.
struct KeyCase {
  const char* Name;
  int Scancode;
  // SDL KMOD bits, combined with OR where a case holds several, such as Shift with Caps Lock.
  uint16_t Modifiers;
  // True for an event the keyboard repeats while the key is held. Letters and arrows still give
  // their code then, but F11 and F12 give None.
  bool Repeat;
  KeyActionKind Kind;
  // The character for Code and the scan code for Extended. The rows of the other kinds expect 0,
  // and the loop compares that too.
  uint8_t Value;
};

constexpr auto C = KeyActionKind::Code;
constexpr auto X = KeyActionKind::Extended;
constexpr auto N = KeyActionKind::None;
constexpr auto B = KeyActionKind::Break;
constexpr auto F = KeyActionKind::ToggleFullscreen;
constexpr auto S = KeyActionKind::NextScaleMode;
constexpr auto P = KeyActionKind::Screenshot;

// Letters go by position on a QWERTZ keyboard, so scancode Y expects 'z'. Ctrl keeps the low five
// bits of that letter: 'z' is 122, and 122 & 31 is 26.
const KeyCase KeyCases[] = {
    {"Escape", SDL_SCANCODE_ESCAPE, 0, false, C, 27},
    {"Enter", SDL_SCANCODE_RETURN, 0, false, C, 13},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, 0, false, C, 13},
    {"Tab", SDL_SCANCODE_TAB, 0, false, C, 9},
    {"Backspace", SDL_SCANCODE_BACKSPACE, 0, false, C, 8},
    {"s", SDL_SCANCODE_S, 0, false, C, 's'},
    {"Shift s", SDL_SCANCODE_S, KMOD_LSHIFT, false, C, 'S'},
    {"Caps s", SDL_SCANCODE_S, KMOD_CAPS, false, C, 'S'},
    {"Shift Caps s", SDL_SCANCODE_S, KMOD_RSHIFT | KMOD_CAPS, false, C, 's'},
    {"QWERTZ: the Y position types z", SDL_SCANCODE_Y, 0, false, C, 'z'},
    {"QWERTZ: the Z position types y", SDL_SCANCODE_Z, 0, false, C, 'y'},
    {"Shift at the Z position", SDL_SCANCODE_Z, KMOD_LSHIFT, false, C, 'Y'},
    {"repeated x", SDL_SCANCODE_X, 0, true, C, 'x'},
    {"Ctrl a", SDL_SCANCODE_A, KMOD_LCTRL, false, C, 1},
    {"Ctrl at the Y position", SDL_SCANCODE_Y, KMOD_RCTRL, false, C, 'z' & 31},
    {"Ctrl C is the break", SDL_SCANCODE_C, KMOD_LCTRL, false, B, 0},
    {"Ctrl Pause is the break", SDL_SCANCODE_PAUSE, KMOD_RCTRL, false, B, 0},
    {"Pause alone", SDL_SCANCODE_PAUSE, 0, false, N, 0},
    {"Up", SDL_SCANCODE_UP, 0, false, X, ScanCode::Up},
    {"repeated Down", SDL_SCANCODE_DOWN, 0, true, X, ScanCode::Down},
    {"Left", SDL_SCANCODE_LEFT, 0, false, X, ScanCode::Left},
    {"Right", SDL_SCANCODE_RIGHT, 0, false, X, ScanCode::Right},
    {"Home", SDL_SCANCODE_HOME, 0, false, X, ScanCode::Home},
    {"End", SDL_SCANCODE_END, 0, false, X, ScanCode::End},
    {"PgUp", SDL_SCANCODE_PAGEUP, 0, false, X, ScanCode::PgUp},
    {"PgDn", SDL_SCANCODE_PAGEDOWN, 0, false, X, ScanCode::PgDn},
    {"Ins", SDL_SCANCODE_INSERT, 0, false, X, ScanCode::Ins},
    {"Del", SDL_SCANCODE_DELETE, 0, false, X, ScanCode::Del},
    {"F1", SDL_SCANCODE_F1, 0, false, X, 59},
    {"F10", SDL_SCANCODE_F10, 0, false, X, 68},
    {"keypad 8 without Num Lock", SDL_SCANCODE_KP_8, 0, false, X, ScanCode::Up},
    {"keypad 8 with Num Lock types through text", SDL_SCANCODE_KP_8, KMOD_NUM, false, N, 0},
    {"F11 toggles full screen", SDL_SCANCODE_F11, 0, false, F, 0},
    {"held F11 toggles once", SDL_SCANCODE_F11, 0, true, N, 0},
    {"Alt Enter toggles full screen", SDL_SCANCODE_RETURN, KMOD_LALT, false, F, 0},
    {"Alt keypad Enter toggles full screen", SDL_SCANCODE_KP_ENTER, KMOD_RALT, false, F, 0},
    {"F12 takes a screenshot", SDL_SCANCODE_F12, 0, false, P, 0},
    {"held F12 takes one", SDL_SCANCODE_F12, 0, true, N, 0},
    {"Shift F12 steps the scale mode", SDL_SCANCODE_F12, KMOD_LSHIFT, false, S, 0},
    {"held Shift F12 steps once", SDL_SCANCODE_F12, KMOD_RSHIFT, true, N, 0},
    {"digit comes as text", SDL_SCANCODE_1, 0, false, N, 0},
    {"space comes as text", SDL_SCANCODE_SPACE, 0, false, N, 0},
    {"Shift alone", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, false, N, 0},
};

TEST(SdlKeyTranslation, KeyDownGivesTheCodesOfAPcKeyboard) {
  for (const KeyCase& c : KeyCases) {
    const KeyAction action = TranslateKeyDown(c.Scancode, c.Modifiers, c.Repeat);
    // Cast to int so that a failure prints numbers, as a scoped enum has no readable output of its
    // own. EXPECT lets the remaining rows run after a mismatch.
    EXPECT_EQ(static_cast<int>(action.Kind), static_cast<int>(c.Kind)) << c.Name;
    EXPECT_EQ(action.Value, c.Value) << c.Name;
  }
}

std::string Text(const char* utf8) {
  uint8_t codes[32];
  const int count = TranslateText(utf8, codes, 32);
  // Built from a pointer range, so the codes need no terminator and a count of 0 gives an empty
  // string.
  return std::string(codes, codes + count);
}

TEST(SdlKeyTranslation, TextGivesPrintableCharactersExceptLetters) {
  EXPECT_EQ(Text("1"), "1");
  EXPECT_EQ(Text(" "), " ");
  EXPECT_EQ(Text("+-'#"), "+-'#");
  // The tilde, 126, is the last printable ASCII character, as the space, 32, is the first.
  EXPECT_EQ(Text("~"), "~");
  // Letters were queued by their key-down event already; non-ASCII characters have no code.
  EXPECT_EQ(Text("s"), "");
  EXPECT_EQ(Text("Z"), "");
  EXPECT_EQ(Text("\xc3\xa4"), "");
  // Dropping a character does not end the text: the letter and the two bytes of the non-ASCII
  // character go, while the digit and the exclamation mark stay.
  EXPECT_EQ(Text("a1\xc3\xb6!"), "1!");
}

// Each press is queued exactly once: from the key-down path or from the text path, never both.
TEST(SdlKeyTranslation, EveryKeyPressGivesOneCode) {
  struct Press {
    int Scancode;
    uint16_t Modifiers;
    const char* Text;  // what text input delivers for it, "" for none
  };
  const Press presses[] = {
      {SDL_SCANCODE_S, 0, "s"},          {SDL_SCANCODE_Y, 0, "y"},      {SDL_SCANCODE_X, KMOD_LSHIFT, "X"},
      {SDL_SCANCODE_1, 0, "1"},          {SDL_SCANCODE_SPACE, 0, " "}, {SDL_SCANCODE_KP_8, KMOD_NUM, "8"},
      {SDL_SCANCODE_RETURN, 0, ""},      {SDL_SCANCODE_UP, 0, ""},      {SDL_SCANCODE_SLASH, KMOD_LSHIFT, "?"},
  };
  for (const Press& press : presses) {
    const KeyAction action = TranslateKeyDown(press.Scancode, press.Modifiers, false);
    // Only Code and Extended count as a queued key here. For S that makes 1 + 0, as the text route
    // drops letters; for the digit 1 it makes 0 + 1.
    const int from_key = action.Kind == KeyActionKind::Code || action.Kind == KeyActionKind::Extended ? 1 : 0;
    EXPECT_EQ(from_key + static_cast<int>(Text(press.Text).size()), 1) << "scancode " << press.Scancode;
  }
}

}  // namespace
