// The scripted back end: the game on a virtual clock, keys from a script, pictures, a trace and
// the text screen on stdout instead of a window, a speaker and a keyboard.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/script_file.h"
#include "platform/script/animation.h"
#include "platform/online/online_peer.h"

struct ScriptShot {
  int64_t TimeUs;
  std::string Path;
};

// A scripted run's outputs, clock and faults, as zolt2-script's command line gives them.
struct ScriptOptions {
  std::vector<ScriptShot> Shots;
  std::string FinalPath;
  std::string TracePath;
  std::string FramesPrefix;  // non-empty: every frame shown becomes PREFIX-NNNNN.png
  AnimationOptions Gif;      // Gif.Path non-empty: an animated GIF of the run
  int64_t UntilUs = -1;  // negative: no end time
  int64_t RecordingEndsAtUs = -1;  // a recording cut off ends there (status 5); negative: none
  bool NoGraphics = false;
  int RefusedAllocation = 0;  // 0: none
  std::string ScriptPath;     // "-" reads standard input
  OnlinePeerOptions Online;   // Online.Url non-empty: a peer of an online match
};

// Status for a usage or script error; the others are the game's own and these two.
constexpr int UsageErrorStatus = 2;
constexpr int KeysExhaustedStatus = 3;
constexpr int UntilReachedStatus = 4;
constexpr int RecordingEndsStatus = 5;

// What the back end's way out throws in embedded mode, in place of ending the process.
struct EmbeddedExit {
  int Status;
};

// Embedded mode on (text: where the text screen goes from now on) or off (nullptr: stdout and
// an exit that ends the process). See RunScriptEmbedded for running the whole program so.
void SetScriptEmbedded(std::string* text);

// Checks every output, opens the trace, sets the clock to 0 with the script's keys and registers
// the back end; false with error set (a line for each fault, no program name) if an output is
// at fault (see CheckScriptOutputs).
bool StartScriptBackend(const ScriptOptions& options, ScriptKeyList keys, std::string& error);
// The same from the script's text, parsed first; a fault in it is named as "SCRIPT: line N: ...".
bool StartScriptBackend(const ScriptOptions& options, const std::string& script_text, std::string& error);
