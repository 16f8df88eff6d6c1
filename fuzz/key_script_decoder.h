// Turns arbitrary bytes into a valid key script and options for the scripted back end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/script/script_backend.h"

// The longest script a fuzz input can make, in keys; bytes beyond it are ignored.
constexpr std::size_t MaxDecodedKeys = 1500;
// Virtual time at which a fuzz run ends: a while after its last key, and at the latest
// five minutes in (a whole match to 99 takes about four).
constexpr int64_t RunPastLastKeyMs = 3000;
constexpr int64_t DecodedRunLimitMs = 300000;

// Byte 0 picks the options (mostly none; now and then a refused heap request or no surface),
// then each pair of bytes is one key: a delay after the previous key (fine steps near a tick,
// coarse ones up to eight seconds) and a key (mostly the playing keys, sometimes any key of
// the script language). The script always parses.
std::string DecodeKeyScript(const uint8_t* data, std::size_t size, ScriptOptions& options);
