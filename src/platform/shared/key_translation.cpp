// Key events to PC keyboard codes: control keys, extended keys, letters by position, the break.
#include "platform/shared/key_translation.h"

#include "platform/backend.h"
#include "platform/console.h"

namespace {

constexpr KeyAction Nothing{KeyActionKind::None, 0};

KeyAction Code(uint8_t value) { return {KeyActionKind::Code, value}; }
KeyAction Extended(uint8_t scan) { return {KeyActionKind::Extended, scan}; }

// The keys that read as a 0 followed by their PC scan code; the keypad's arrows and editing keys
// count with Num Lock off, as on a PC (with it on they type digits through the text).
bool ExtendedScan(int usage, bool num_lock, uint8_t& scan) {
  using namespace KeyUsage;
  if (usage >= F1 && usage <= F10) {
    scan = static_cast<uint8_t>(ScanCode::F1 + (usage - F1));
    return true;
  }
  struct Pair {
    int Usage;
    uint8_t Pc;
    bool Keypad;
  };
  static constexpr Pair Table[] = {
      {Up, ScanCode::Up, false},        {Down, ScanCode::Down, false},
      {Left, ScanCode::Left, false},    {Right, ScanCode::Right, false},
      {Home, ScanCode::Home, false},    {End, ScanCode::End, false},
      {PageUp, ScanCode::PgUp, false},  {PageDown, ScanCode::PgDn, false},
      {Insert, ScanCode::Ins, false},   {Delete, ScanCode::Del, false},
      {Keypad8, ScanCode::Up, true},       {Keypad2, ScanCode::Down, true},
      {Keypad4, ScanCode::Left, true},     {Keypad6, ScanCode::Right, true},
      {Keypad7, ScanCode::Home, true},     {Keypad1, ScanCode::End, true},
      {Keypad9, ScanCode::PgUp, true},     {Keypad3, ScanCode::PgDn, true},
      {Keypad0, ScanCode::Ins, true},      {KeypadPeriod, ScanCode::Del, true},
  };
  for (const Pair& pair : Table)
    if (pair.Usage == usage && !(pair.Keypad && num_lock)) {
      scan = pair.Pc;
      return true;
    }
  return false;
}

// The letter a key types on a QWERTZ keyboard: the same as its US position except that Y and Z
// trade places (the player 1 keys s, x, y, c sit in one block there).
char LetterAt(int usage) {
  if (usage == KeyUsage::Y) return 'z';
  if (usage == KeyUsage::Z) return 'y';
  return static_cast<char>('a' + (usage - KeyUsage::A));
}

bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

KeyAction TranslateKeyUsage(int usage, KeyModifiers modifiers, bool repeat) {
  using namespace KeyUsage;
  const bool ctrl = modifiers.Ctrl;
  const bool enter = usage == Enter || usage == KeypadEnter;

  // The full-screen toggle belongs to the window, not the game; a held key toggles only once.
  if (usage == F11 || (enter && modifiers.Alt))
    return repeat ? Nothing : KeyAction{KeyActionKind::ToggleFullscreen, 0};
  // So are the screenshot (F12) and the choice of scale mode (Shift+F12), on a key that was
  // never a game key.
  if (usage == F12)
    return repeat ? Nothing : KeyAction{modifiers.Shift ? KeyActionKind::NextScaleMode : KeyActionKind::Screenshot, 0};
  if (ctrl && (usage == Pause || usage == C)) return {KeyActionKind::Break, 0};

  if (enter) return Code(13);
  if (usage == Escape) return Code(27);
  if (usage == Tab) return Code(9);
  if (usage == Backspace) return Code(8);

  uint8_t scan = 0;
  if (ExtendedScan(usage, modifiers.NumLock, scan)) return Extended(scan);

  if (usage >= A && usage <= Z) {
    const char letter = LetterAt(usage);
    if (ctrl) return Code(static_cast<uint8_t>(letter & 31));
    return Code(static_cast<uint8_t>(modifiers.Shift != modifiers.CapsLock ? letter - 'a' + 'A' : letter));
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
