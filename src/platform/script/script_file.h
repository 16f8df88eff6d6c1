// Reading the scripted program's inputs: key scripts and times in milliseconds.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One scripted key press: an ordinary code, an extended key (0 and a scan code) or the break key.
enum class ScriptKeyKind { Ordinary, Extended, Break };

struct ScriptKey {
  int64_t TimeUs;
  ScriptKeyKind Kind;
  uint8_t Code;  // character or scan code; 0 for Break
};

// Parses a time in milliseconds with up to three decimals ("40", "1234.5") into microseconds;
// false for anything else (signs, exponents, more decimals, values beyond a year).
bool ParseMilliseconds(std::string_view text, int64_t& time_us);

// Parses a key name (Esc, Enter, Up, F1, Break, or one printable character) into key; false if unknown.
bool ParseKeyName(std::string_view name, ScriptKey& key);

// Parses a whole script, one "<milliseconds> <key>" a line, '#' starting a comment; keys come
// back ordered by time, keys of the same time in script order. On a fault returns false with
// error set to "line N: what is wrong".
bool ParseScript(std::string_view text, std::vector<ScriptKey>& keys, std::string& error);
