// Decoding fuzz bytes into a key script: every input is a valid script, biased towards play.
#include "key_script_decoder.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The keys that steer, warp, start and size (Escape is in the full table, so that it is rarer).
constexpr std::array<std::string_view, 10> PlayKeys{"Enter", "Up", "Down", "Left", "Right",
                                                    "Tab",   "s",  "x",    "y",    "c"};
constexpr std::array<std::string_view, 26> NamedKeys{
    "Esc",  "Enter", "Tab",  "Backspace", "Space", "Up",  "Down", "Left", "Right",
    "Home", "End",   "PgUp", "PgDn",      "Ins",   "Del", "F1",   "F2",   "F3",
    "F4",   "F5",    "F6",   "F7",        "F8",    "F9",  "F10",  "Break"};
// Printable characters '!'..'~' except '#', which the script reads as a comment.
constexpr int FirstPrintable = '!';
constexpr int PrintableCount = '~' - '!' + 1;
constexpr int FullTableSize = static_cast<int>(NamedKeys.size()) + PrintableCount;

// Mostly short delays, as a run costs in proportion to its virtual time: below 192 that many
// ms, enough to land anywhere within a tick; then 25 ms steps up to 1.4 s (a countdown, a
// fade); the last eight whole seconds, 1..8 (long straight runs, idle screens).
int64_t DelayUs(uint8_t byte) {
  if (byte < 192) return int64_t{byte} * 1000;
  if (byte < 248) return int64_t{byte - 192} * 25000;
  return int64_t{byte - 247} * 1000000;
}

// 0..129: the playing keys, 13 values each; 130..249: the full table, one value a key;
// 250..255: Enter once more, which starts the match and warps player 2.
constexpr int FirstFullTableByte = 130;
static_assert(FirstFullTableByte + FullTableSize == 250);

std::string KeyName(uint8_t byte) {
  if (byte < FirstFullTableByte) return std::string(PlayKeys[byte % PlayKeys.size()]);
  if (byte >= FirstFullTableByte + FullTableSize) return "Enter";
  const int index = byte - FirstFullTableByte;
  if (index < static_cast<int>(NamedKeys.size())) return std::string(NamedKeys[static_cast<std::size_t>(index)]);
  const char c = static_cast<char>(FirstPrintable + index - static_cast<int>(NamedKeys.size()));
  return std::string(1, c == '#' ? 'q' : c);
}

void AppendTime(std::string& script, int64_t time_us) {
  script += std::to_string(time_us / 1000);
  script += '.';
  const int64_t fraction = time_us % 1000;
  script += static_cast<char>('0' + fraction / 100);
  script += static_cast<char>('0' + fraction / 10 % 10);
  script += static_cast<char>('0' + fraction % 10);
}

}  // namespace

std::string DecodeKeyScript(const uint8_t* data, std::size_t size, ScriptOptions& options) {
  options = ScriptOptions{};
  options.ScriptPath = "fuzz-input";
  options.UntilUs = DecodedRunLimitMs * 1000;
  std::string script;
  if (size == 0) return script;
  // Option byte: 248..254 refuse one of the first seven heap requests, 255 has no surface.
  if (data[0] == 255) options.NoGraphics = true;
  if (data[0] >= 248 && data[0] < 255) options.RefusedAllocation = data[0] - 247;
  int64_t time_us = 0;
  std::size_t keys = 0;
  for (std::size_t i = 1; i + 1 < size && keys < MaxDecodedKeys; i += 2, ++keys) {
    time_us += DelayUs(data[i]);
    AppendTime(script, time_us);
    script += ' ';
    script += KeyName(data[i + 1]);
    script += '\n';
  }
  // A run lasts a little past its last key, so that an input costs time only as far as it
  // reaches: long runs (a whole match, a full ball list) need keys that far out.
  options.UntilUs = std::min(time_us + RunPastLastKeyMs * 1000, DecodedRunLimitMs * 1000);
  return script;
}
