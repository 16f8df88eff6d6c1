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

// The times of the trace's events of kind with value, and the first of them (-1 when none).
std::vector<long long> TimesOf(const ScriptRun& run, const std::string& kind, int value);
long long FirstTimeOf(const ScriptRun& run, const std::string& kind, int value);
// A time as a script writes it: milliseconds with three decimals ("1234.500").
std::string MillisecondsText(long long time_us);

// A folder of its own under the system's temporary folder, removed with everything in it when
// the record goes.
struct ScratchFolder {
  std::string Path;
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// How RunScriptCommand sets up the child's standard streams and limits.
struct ChildSetup {
  std::string StdinPath = "/dev/null";
  bool CloseStdin = false;
  std::string StdoutPath;  // empty: collected into CommandRun::Stdout
  bool CloseStdout = false;
  bool StdoutPipeClosed = false;  // stdout a pipe whose reading end is already closed
  long long FileSizeLimit = 0;  // bytes any file may grow to (RLIMIT_FSIZE, SIGXFSZ ignored); 0: none
};

struct CommandRun {
  int Status = -1;  // the exit status, or 128 + the signal that killed it
  std::string Stdout;
  std::string Stderr;
};

// Runs command (the program's path, then its words) in the folder folder, its working directory.
CommandRun RunCommand(const std::vector<std::string>& command, const std::string& folder,
                      const ChildSetup& setup = {});

// Runs zolt2-script with args (not the program name) in the folder folder, which is its working
// directory and holds nothing of the runner's.
CommandRun RunScriptCommand(const std::vector<std::string>& args, const std::string& folder,
                            const ChildSetup& setup = {});

// Reads an indexed PNG written by zolt2-script; throws std::runtime_error on any fault.
Picture ReadPicture(const std::string& path);

// The first line where two texts differ ("line N: "A" against "B""), or "none", for a failure
// message.
std::string FirstDifferentLine(const std::string& a, const std::string& b);
