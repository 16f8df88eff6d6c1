// Runs the scripted program (zolt2-script) as a child process and collects what it produced.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A picture of the surface: 640 x 480 palette indices row by row, and the DAC it carried
// (256 x red, green, blue widened to eight bits, as stored in the PNG).
struct Picture {
  std::vector<uint8_t> Pixels;
  std::array<uint8_t, 768> Colours{};
  uint8_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)]; }
};

struct TraceEvent {
  long long TimeUs;
  std::string Kind;  // "sound", "nosound", "key", "exit"
  int Value;         // frequency, key code or status; 0 for nosound
};

struct ScriptRun {
  int Status = -1;
  std::string Stdout;
  std::string Stderr;
  std::vector<TraceEvent> Trace;
  std::vector<Picture> Shots;  // in the order of shot_times_ms
  Picture Final;
};

// Runs the script text with pictures taken before each of shot_times_ms and at the end, and the
// trace on; extra_args go on the command line before the script (e.g. "--until", "5000").
ScriptRun RunScript(const std::string& script, const std::vector<double>& shot_times_ms = {},
                    const std::vector<std::string>& extra_args = {});

// Reads an indexed PNG written by zolt2-script; throws std::runtime_error on any fault.
Picture ReadPicture(const std::string& path);
