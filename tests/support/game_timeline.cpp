// Helpers for the game tests: key scripts, the virtual timeline of a match, and picture probes.
#include "game_timeline.h"

#include <cstdio>

#include "platform/font8x8.h"

// Writes key scripts, predicts when the count passes of a round start, and reads facts back out of
// a finished run, namely keys from its trace and pixels from its pictures. Times are whole
// microseconds throughout, so predictions can be compared with trace events for equality. The
// picture probes rely on fixed screen positions.
std::string ScriptOf(const std::vector<ScriptKey>& keys) {
  std::string text;
  for (const ScriptKey& key : keys) {
    char line[96];
    // The padding to three digits matters: 2000005 becomes 2000.005, where an unpadded 5 would
    // read as half a millisecond.
    std::snprintf(line, sizeof line, "%lld.%03lld %s\n", key.TimeUs / 1000, key.TimeUs % 1000,
                  key.Name.c_str());
    text += line;
  }
  return text;
}

std::vector<long long> PassStarts(long long tick0_us, long long round_us, int step_ticks, int count) {
  std::vector<long long> starts;
  long long start = round_us + CountdownUs;
  for (int i = 0; i < count; ++i) {
    starts.push_back(start);
    // The count restarts at the pass start; the first tick after it counts 1.
    const long long next_tick = (start - tick0_us) / TickPeriodUs + 1;
    // If a pass starts 3.5 periods after tick0_us, next_tick is 4; with step_ticks 4, ticks 4 to 7
    // are counted and the next pass starts at tick 7. A tick falling exactly on the start is not
    // counted.
    start = tick0_us + (next_tick + step_ticks - 1) * TickPeriodUs;
  }
  return starts;
}

std::vector<int> KeysReadAt(const ScriptRun& run, long long time_us) {
  std::vector<int> keys;
  for (const TraceEvent& event : run.Trace) {
    if (event.Kind == "key" && event.TimeUs == time_us) keys.push_back(event.Value);
  }
  return keys;
}

std::vector<int> AllKeys(const ScriptRun& run) {
  std::vector<int> keys;
  for (const TraceEvent& event : run.Trace) {
    if (event.Kind == "key") keys.push_back(event.Value);
  }
  return keys;
}

uint8_t ViewPixel(const Picture& picture, int player, int x, int y) {
  return picture.At(20 + 350 * player + x, 20 + y);
}

bool ViewsAreBare(const Picture& picture) {
  if (picture.Pixels.empty()) return false;
  for (int y = 0; y < 250; ++y) {
    for (int x = 0; x < 250; ++x) {
      const uint8_t left = ViewPixel(picture, 0, x, y);
      // The range check on the left pixel covers the right one too, since the two must be equal.
      if (left > 31 || left != ViewPixel(picture, 1, x, y)) return false;
    }
  }
  return true;
}

bool ScoreboardShows(const Picture& picture, const std::string& text) {
  if (picture.Pixels.empty()) return false;
  // Columns 0 to 45 cover five whole characters and six columns of a sixth; cells past the end of
  // text must be dark.
  for (int x = 0; x <= 45; ++x) {
    for (int y = 0; y <= 7; ++y) {
      const size_t cell = static_cast<size_t>(x / 8);
      bool lit = false;
      if (cell < text.size()) {
        const uint8_t* glyph = FontGlyph(static_cast<uint8_t>(text[cell]));
        // Bit 7 is the leftmost pixel of a glyph row: x 10 is column 2 of cell 1, so bit 5 is
        // tested.
        lit = (glyph[y] >> (7 - x % 8)) & 1;
      }
      // The centre pixel of a BigDot is colour 1; an unlit position stays background.
      const uint8_t centre = picture.At(40 + 14 * x + 7, 350 + 14 * y + 7);
      if (centre != (lit ? 1 : 0)) return false;
    }
  }
  return true;
}

bool LightOn(const Picture& picture, int i) {
  const int top = 200 + 28 * i;
  // Centre, rim and corner of the dot.
  return picture.At(313 + 7, top + 7) == 1 && picture.At(313 + 7, top) == 31 && picture.At(313, top) == 0;
}

bool LightOff(const Picture& picture, int i) {
  const int top = 200 + 28 * i;
  for (int y = top; y <= top + 14; ++y) {
    for (int x = 313; x <= 327; ++x) {
      if (picture.At(x, y) != 0) return false;
    }
  }
  return true;
}
