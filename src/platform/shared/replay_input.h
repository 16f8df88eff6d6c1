// What a replay does with the player's own input: the game's keys are the recording's, so the
// player's are dropped; Escape (a pad's Back) and the break end the replay as a break ends the
// game; the back end's own keys (full screen, scale, screenshot, pause, volume, help) still act.
#pragma once
#include <cstdint>

#include "platform/shared/key_translation.h"

// One input of the keyboard or a pad, by what it would do in a game.
enum class ReplayInput : uint8_t {
  GameKey,  // a code or an extended key for the queue, typed text, a pad's button or stick
  Escape,   // Escape, or a pad's Back
  Break,    // Ctrl+Break, Ctrl+C
  Other,    // the back end's own keys, and what types nothing
};
enum class ReplayVerdict : uint8_t { Keep, Drop, End };

// The rule: a pure function of the input.
ReplayVerdict ReplayVerdictFor(ReplayInput input);
// The input a translated key press (or a pad's key) is.
ReplayInput ReplayInputOf(KeyAction action);
// Acts on the rule during a replay: ends the game for End (as a break does, status 255);
// true when the game must not see the input.
bool ReplayDrops(ReplayInput input);
