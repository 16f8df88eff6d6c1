// Key events to PC keyboard codes: control keys, extended keys, letters by position, the break.
#include "platform/sdl/key_translation.h"

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include "platform/backend.h"
#include "platform/console.h"

namespace {

constexpr KeyAction Nothing{KeyActionKind::None, 0};

KeyAction Code(uint8_t value) { return {KeyActionKind::Code, value}; }
KeyAction Extended(uint8_t scan) { return {KeyActionKind::Extended, scan}; }

// The keys that read as a 0 followed by their PC scan code; the keypad's arrows and editing keys
// count with Num Lock off, as on a PC (with it on they type digits through text input).
bool ExtendedScan(int scancode, bool num_lock, uint8_t& scan) {
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    scan = static_cast<uint8_t>(ScanCode::F1 + (scancode - SDL_SCANCODE_F1));
    return true;
  }
  struct Pair {
    int Sdl;
    uint8_t Pc;
    bool Keypad;
  };
  static constexpr Pair Table[] = {
      {SDL_SCANCODE_UP, ScanCode::Up, false},        {SDL_SCANCODE_DOWN, ScanCode::Down, false},
      {SDL_SCANCODE_LEFT, ScanCode::Left, false},    {SDL_SCANCODE_RIGHT, ScanCode::Right, false},
      {SDL_SCANCODE_HOME, ScanCode::Home, false},    {SDL_SCANCODE_END, ScanCode::End, false},
      {SDL_SCANCODE_PAGEUP, ScanCode::PgUp, false},  {SDL_SCANCODE_PAGEDOWN, ScanCode::PgDn, false},
      {SDL_SCANCODE_INSERT, ScanCode::Ins, false},   {SDL_SCANCODE_DELETE, ScanCode::Del, false},
      {SDL_SCANCODE_KP_8, ScanCode::Up, true},       {SDL_SCANCODE_KP_2, ScanCode::Down, true},
      {SDL_SCANCODE_KP_4, ScanCode::Left, true},     {SDL_SCANCODE_KP_6, ScanCode::Right, true},
      {SDL_SCANCODE_KP_7, ScanCode::Home, true},     {SDL_SCANCODE_KP_1, ScanCode::End, true},
      {SDL_SCANCODE_KP_9, ScanCode::PgUp, true},     {SDL_SCANCODE_KP_3, ScanCode::PgDn, true},
      {SDL_SCANCODE_KP_0, ScanCode::Ins, true},      {SDL_SCANCODE_KP_PERIOD, ScanCode::Del, true},
  };
  for (const Pair& pair : Table)
    if (pair.Sdl == scancode && !(pair.Keypad && num_lock)) {
      scan = pair.Pc;
      return true;
    }
  return false;
}

// The letter a key types on a QWERTZ keyboard: the same as its US position except that Y and Z
// trade places (the player 1 keys s, x, y, c sit in one block there).
char LetterAt(int scancode) {
  if (scancode == SDL_SCANCODE_Y) return 'z';
  if (scancode == SDL_SCANCODE_Z) return 'y';
  return static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
}

bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

KeyAction TranslateKeyDown(int scancode, uint16_t modifiers, bool repeat) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool caps = (modifiers & KMOD_CAPS) != 0;
  const bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;

  // The full-screen toggle belongs to the window, not the game; a held key toggles only once.
  if (scancode == SDL_SCANCODE_F11 || (enter && alt))
    return repeat ? Nothing : KeyAction{KeyActionKind::ToggleFullscreen, 0};
  // So is the choice of scale mode, on a key that was never a game key.
  if (scancode == SDL_SCANCODE_F12) return repeat ? Nothing : KeyAction{KeyActionKind::NextScaleMode, 0};
  if (ctrl && (scancode == SDL_SCANCODE_PAUSE || scancode == SDL_SCANCODE_C)) return {KeyActionKind::Break, 0};

  if (enter) return Code(13);
  if (scancode == SDL_SCANCODE_ESCAPE) return Code(27);
  if (scancode == SDL_SCANCODE_TAB) return Code(9);
  if (scancode == SDL_SCANCODE_BACKSPACE) return Code(8);

  uint8_t scan = 0;
  if (ExtendedScan(scancode, (modifiers & KMOD_NUM) != 0, scan)) return Extended(scan);

  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    const char letter = LetterAt(scancode);
    if (ctrl) return Code(static_cast<uint8_t>(letter & 31));
    return Code(static_cast<uint8_t>(shift != caps ? letter - 'a' + 'A' : letter));
  }
  return Nothing;
}

int TranslateText(const char* text, uint8_t* codes, int capacity) {
  int count = 0;
  for (const char* p = text; *p != '\0' && count < capacity; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    // Bytes of multi-byte characters are all 128 or above, so they drop out here too.
    if (c >= 32 && c <= 126 && !IsLetter(c)) codes[count++] = c;
  }
  return count;
}
