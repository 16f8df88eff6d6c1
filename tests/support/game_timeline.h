// Helpers for the game tests: key scripts, the virtual timeline of a match, and picture probes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ticker.h"
#include "script_runner.h"

// The scripted clock ticks every TickPeriodUs from the moment the tick handler is installed.
// The background fades in over 37 steps of 40 ms before the first key is read.
constexpr long long FadeEndUs = 37 * 40000;
// Four countdown lights of a 1 ms click and 400 ms each.
constexpr long long CountdownUs = 4 * 401000;
constexpr long long CrashToneUs = 40000;

struct ScriptKey {
  long long TimeUs;
  std::string Name;
};

// "<ms> <key>" lines with microsecond fractions.
std::string ScriptOf(const std::vector<ScriptKey>& keys);
// Milliseconds for shot times.
inline double Ms(long long time_us) { return static_cast<double>(time_us) / 1000.0; }

// Start times of the first count passes of a round that starts at round_us, for a tick that was
// installed at tick0_us: the first pass follows the countdown, and every pass ends at the tick
// that brings its count to step_ticks.
std::vector<long long> PassStarts(long long tick0_us, long long round_us, int step_ticks, int count);

// Trace probes (TimesOf and FirstTimeOf in script_runner.h).
std::vector<int> KeysReadAt(const ScriptRun& run, long long time_us);
std::vector<int> AllKeys(const ScriptRun& run);

// Views: player p's view has its top-left at (20 + 350 p, 20); (x, y) are view coordinates.
uint8_t ViewPixel(const Picture& picture, int player, int x, int y);
// Colours of a ball's centre pixel: bank 0 player 1, 1 player 2; bright in front, dim behind.
constexpr uint8_t BrightCentre(int bank) { return static_cast<uint8_t>(32 + 16 * bank); }
constexpr uint8_t DimCentre(int bank) { return static_cast<uint8_t>(40 + 16 * bank); }
// True when every pixel of both views is a backdrop colour (no ball) and the two views match.
bool ViewsAreBare(const Picture& picture);

// The scoreboard shows text in 14x dots with its origin at (40, 350): true when every dot of the
// 46 x 8 read window is lit exactly where the 8 x 8 font lights a pixel of text.
bool ScoreboardShows(const Picture& picture, const std::string& text);
// Countdown light i (0..3): on when its BigDot is there, off when its 15 x 15 square is cleared.
bool LightOn(const Picture& picture, int i);
bool LightOff(const Picture& picture, int i);
