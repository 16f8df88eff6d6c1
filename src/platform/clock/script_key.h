// One key of a key script: when it joins the key queue on a virtual clock, and what it is.
#pragma once
#include <cstdint>
#include <deque>

// One scripted key press: an ordinary code, an extended key (0 and a scan code), the break key,
// or the desktop's pause key (which pauses, and goes on at its next press).
enum class ScriptKeyKind : uint8_t { Ordinary, Extended, Break, Pause };

// Eight bytes a key, so that a long script costs about its own size: times reach a year at
// most (ParseMilliseconds), far below the 48 bits' limit.
struct ScriptKey {
  int64_t TimeUs : 48;
  ScriptKeyKind Kind;
  uint8_t Code;  // character or scan code; 0 for Break
};
static_assert(sizeof(ScriptKey) == 8);

// The key of kind with code at time_us (code 0 for Break and Pause).
constexpr ScriptKey ScriptKeyAt(int64_t time_us, ScriptKeyKind kind, uint8_t code = 0) {
  ScriptKey key{};
  key.TimeUs = time_us;
  key.Kind = kind;
  key.Code = code;
  return key;
}

// A script's keys in blocks: the list grows without the copy of a reallocation.
using ScriptKeyList = std::deque<ScriptKey>;
