// Writes the page's constants module (page-constants.js) from the definitions the module itself is
// built with: the picture's size, the packing of a key press, the gamepads' words, the wait's
// answer, the numbers of the window keys and of the key table's actions, and the HID usage of
// each key position the browser names.
// Run at build time, so that the page's script keeps no copy of its own.
// Usage: page_constants OUTPUT
#include <cstdio>
#include <string>

#include "platform/graphics.h"
#include "platform/shared/key_translation.h"
#include "platform/shared/player_keys.h"
#include "platform/shared/window_key_rule.h"
#include "platform/web/page_bridge.h"

namespace {

struct Named {
  const char* Name;
  int Value;
};

std::string ObjectOf(const Named* entries, size_t count) {
  std::string text = "Object.freeze({";
  for (size_t i = 0; i < count; ++i)
    text += std::string(i == 0 ? "" : ",") + "\n  " + entries[i].Name + ": " + std::to_string(entries[i].Value);
  return text + ",\n})";
}

template <size_t N>
std::string ObjectOf(const Named (&entries)[N]) {
  return ObjectOf(entries, N);
}

// KeyboardEvent.code, the key's position, to its HID usage: the keys the key table knows, and
// those whose typed character it reads. The browser names them after the US layout.
std::string UsageOfCode() {
  std::string text = "Object.freeze({";
  // The name is appended piece by piece: GCC 12's release build warns of a literal + a temporary.
  const auto add = [&text](const char* code, const std::string& suffix, int usage) {
    text += "\n  ";
    text += code;
    text += suffix;
    text += ": ";
    text += std::to_string(usage);
    text += ",";
  };
  for (int i = 0; i < 26; ++i) add("Key", std::string(1, static_cast<char>('A' + i)), KeyUsage::A + i);
  // The digits 1 to 9, then 0, follow Z.
  for (int i = 1; i <= 9; ++i) add("Digit", std::to_string(i), KeyUsage::Z + i);
  add("Digit0", "", KeyUsage::Z + 10);
  const Named keys[] = {
      {"Enter", KeyUsage::Enter},         {"Escape", KeyUsage::Escape},
      {"Backspace", KeyUsage::Backspace}, {"Tab", KeyUsage::Tab},
      {"Space", 44},                      {"Minus", 45},
      {"Equal", 46},                      {"BracketLeft", 47},
      {"BracketRight", 48},               {"Backslash", 49},
      {"Semicolon", 51},                  {"Quote", 52},
      {"Backquote", 53},                  {"Comma", 54},
      {"Period", 55},                     {"Slash", 56},
      {"Pause", KeyUsage::Pause},         {"Insert", KeyUsage::Insert},
      {"Home", KeyUsage::Home},           {"PageUp", KeyUsage::PageUp},
      {"Delete", KeyUsage::Delete},       {"End", KeyUsage::End},
      {"PageDown", KeyUsage::PageDown},   {"ArrowRight", KeyUsage::Right},
      {"ArrowLeft", KeyUsage::Left},      {"ArrowDown", KeyUsage::Down},
      {"ArrowUp", KeyUsage::Up},          {"NumpadDivide", 84},
      {"NumpadMultiply", 85},             {"NumpadSubtract", KeyUsage::KeypadMinus},
      {"NumpadAdd", KeyUsage::KeypadPlus}, {"NumpadEnter", KeyUsage::KeypadEnter},
      {"Numpad1", KeyUsage::Keypad1},     {"Numpad2", KeyUsage::Keypad2},
      {"Numpad3", KeyUsage::Keypad3},     {"Numpad4", KeyUsage::Keypad4},
      {"Numpad5", 93},                    {"Numpad6", KeyUsage::Keypad6},
      {"Numpad7", KeyUsage::Keypad7},     {"Numpad8", KeyUsage::Keypad8},
      {"Numpad9", KeyUsage::Keypad9},     {"Numpad0", KeyUsage::Keypad0},
      {"NumpadDecimal", KeyUsage::KeypadPeriod}, {"IntlBackslash", 100},
  };
  for (const Named& key : keys) add(key.Name, "", key.Value);
  for (int i = 1; i <= 12; ++i) add("F", std::to_string(i), KeyUsage::F1 + i - 1);
  return text + "\n})";
}

// A label as a JavaScript string: the table's labels are plain text without quotes or backslashes.
std::string Quoted(const char* text) { return std::string("'") + text + "'"; }

// The players' keys (player_keys.h): player, move, HID usage and label of each.
std::string PlayerKeyList() {
  static constexpr const char* MoveNames[PlayerMoveCount] = {"up", "down", "left", "right", "warp"};
  std::string text = "Object.freeze([";
  for (const PlayerKey& key : PlayerKeys) {
    text += "\n  Object.freeze({ player: ";
    text += std::to_string(key.Player);
    text += ", move: ";
    text += Quoted(MoveNames[static_cast<int>(key.Move)]);
    text += ", usage: ";
    text += std::to_string(key.Usage);
    text += ", label: ";
    text += Quoted(key.Label);
    text += " }),";
  }
  return text + "\n])";
}

std::string Module() {
  const Named packed[] = {
      {"UsageMask", PackedKey::UsageMask}, {"Ctrl", PackedKey::Ctrl},         {"Alt", PackedKey::Alt},
      {"Shift", PackedKey::Shift},         {"CapsLock", PackedKey::CapsLock}, {"NumLock", PackedKey::NumLock},
      {"Repeat", PackedKey::Repeat},       {"CharShift", PackedKey::CharShift},
  };
  const Named window_keys[] = {
      {"None", static_cast<int>(WindowKey::None)},
      {"Pause", static_cast<int>(WindowKey::Pause)},
      {"VolumeDown", static_cast<int>(WindowKey::VolumeDown)},
      {"VolumeUp", static_cast<int>(WindowKey::VolumeUp)},
      {"Mute", static_cast<int>(WindowKey::Mute)},
      {"Help", static_cast<int>(WindowKey::Help)},
      {"Screenshot", static_cast<int>(WindowKey::Screenshot)},
      {"NextScaleMode", static_cast<int>(WindowKey::NextScaleMode)},
  };
  const Named key_actions[] = {
      {"None", static_cast<int>(KeyActionKind::None)},
      {"Code", static_cast<int>(KeyActionKind::Code)},
      {"Extended", static_cast<int>(KeyActionKind::Extended)},
      {"Break", static_cast<int>(KeyActionKind::Break)},
      {"ToggleFullscreen", static_cast<int>(KeyActionKind::ToggleFullscreen)},
      {"NextScaleMode", static_cast<int>(KeyActionKind::NextScaleMode)},
      {"Screenshot", static_cast<int>(KeyActionKind::Screenshot)},
  };
  std::string text = "// Made at build time by page_constants from the module's own definitions: not to be edited.\n";
  text += "export const Width = " + std::to_string(ScreenWidth) + ";\n";
  text += "export const Height = " + std::to_string(ScreenHeight) + ";\n";
  text += "// What wait() resolves to when an animation frame began (page_bridge.h).\n";
  text += "export const WokeForFrame = " + std::to_string(PageWokeForFrame) + ";\n";
  text += "// The packing of a key press for the module (page_bridge.h, PackedKey).\n";
  text += "export const Packed = " + ObjectOf(packed) + ";\n";
  text += "// The gamepads the page reports, and the words of each (page_bridge.h).\n";
  text += "export const PadCount = " + std::to_string(PagePadCount) + ";\n";
  text += "export const PadWords = " + std::to_string(PagePadWords) + ";\n";
  text += "// What zolt_page_window_key answers (window_key_rule.h).\n";
  text += "export const WindowKey = " + ObjectOf(window_keys) + ";\n";
  text += "// What zolt_page_key_action answers (key_translation.h, KeyActionKind).\n";
  text += "export const KeyAction = " + ObjectOf(key_actions) + ";\n";
  text += "// The players' own keys (player_keys.h): their moves, positions and labels.\n";
  text += "export const PlayerKeys = " + PlayerKeyList() + ";\n";
  text += "// KeyboardEvent.code to the key's HID usage.\n";
  text += "export const UsageOfCode = " + UsageOfCode() + ";\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: page_constants OUTPUT\n");
    return 2;
  }
  const std::string text = Module();
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "page_constants: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
