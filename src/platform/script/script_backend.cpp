// The scripted back end's hooks: the virtual clock stands in for time, the script for the
// keyboard, a trace for the speaker, pictures for the window and stdout for the text screen.
#include "platform/script/script_backend.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/backend.h"
#include "platform/script/message_text.h"
#include "platform/script/picture_file.h"
#include "platform/script/script_file.h"
#include "platform/script/virtual_clock.h"

namespace {

struct ScriptBackendState {
  ScriptOptions Options;
  std::FILE* Trace;  // nullptr without --trace
  std::string OutputFault;  // why a picture could not be written; empty if all were
  // Embedded mode (the program run inside another, e.g. a fuzzer): the text screen is kept here
  // and the way out throws EmbeddedExit instead of ending the process. nullptr: ordinary mode.
  std::string* EmbeddedText;
  int FrameCount;           // frames written with --frames
};

ScriptBackendState Script;

void TraceLine(const char* kind, const char* value) {
  if (Script.Trace == nullptr) return;
  std::fprintf(Script.Trace, "%" PRId64 " %s%s%s\n", ClockNowUs(), kind, *value ? " " : "", value);
}

void TraceValue(const char* kind, int value) { TraceLine(kind, std::to_string(value).c_str()); }

void WriteSurfacePicture(const std::string& path) {
  if (WritePicture(path, SurfacePixels(), DacRegisters())) return;
  if (Script.OutputFault.empty()) Script.OutputFault = "cannot write the picture " + QuoteText(path, QuotedPathBytes);
}

void TakeShot(size_t index) { WriteSurfacePicture(Script.Options.Shots[index].Path); }

const char* ScriptOpenSurface() {
  return Script.Options.NoGraphics ? "the surface is switched off (--no-graphics)" : nullptr;
}

// Nothing is on show, so there is nothing to close, refresh or clear.
void ScriptCloseSurface() {}
void ScriptSurfaceChanged() {}
void ScriptClearText() {}

// A frame is shown whenever an image not yet shown is about to be overwritten (the views of one
// redraw by those of the next); with --frames each becomes a picture, numbered from 1.
void ScriptFrameBarrier() {
  if (!Script.Options.FramesPrefix.empty()) {
    char number[24];
    std::snprintf(number, sizeof number, "-%05d.png", ++Script.FrameCount);
    WriteSurfacePicture(Script.Options.FramesPrefix + number);
    TraceValue("frame", Script.FrameCount);
  }
  NoteFramePresented();
}

// Keys arrive only as the clock moves, so a poll finds nothing new.
void ScriptPoll() { NoteIdlePoll(); }

void ScriptWaitForKey() { AdvanceClockToKey(); }

void ScriptDelay(uint16_t delay_ms) { AdvanceClockTo(ClockNowUs() + int64_t{delay_ms} * 1000); }

void ScriptSound(uint16_t frequency_hz) { TraceValue("sound", frequency_hz); }

void ScriptNoSound() { TraceLine("nosound", ""); }

void ScriptTickStart() { StartClockTick(); }

void ScriptTickStop() { StopClockTick(); }

void ScriptWaitForTick() { AdvanceClockToTick(); }

void ScriptWriteText(std::string_view text) {
  if (Script.EmbeddedText != nullptr) {
    Script.EmbeddedText->append(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void ScriptKeyRead(uint8_t code) { TraceValue("key", code); }

// Every way out comes here: the outputs are completed, then the process ends.
[[noreturn]] void ScriptExit(int status) {
  TakeRemainingShots();
  if (!Script.Options.FinalPath.empty()) WriteSurfacePicture(Script.Options.FinalPath);
  TraceValue("exit", status);
  if (Script.Trace != nullptr && std::fclose(Script.Trace) != 0 && Script.OutputFault.empty())
    Script.OutputFault = "cannot write the trace " + QuoteText(Script.Options.TracePath, QuotedPathBytes);
  Script.Trace = nullptr;
  // An output that could not be written makes the run useless as a test: say so, status 2.
  const bool fault = !Script.OutputFault.empty();
  if (fault) std::fprintf(stderr, "zolt2-script: %s\n", Script.OutputFault.c_str());
  std::fflush(stdout);
  std::fflush(stderr);
  if (Script.EmbeddedText != nullptr) throw EmbeddedExit{fault ? UsageErrorStatus : status};
  std::exit(fault ? UsageErrorStatus : status);
}

const PlatformBackend ScriptBackend = {
    .OpenSurface = ScriptOpenSurface,
    .CloseSurface = ScriptCloseSurface,
    .SurfaceChanged = ScriptSurfaceChanged,
    .FrameBarrier = ScriptFrameBarrier,
    .Poll = ScriptPoll,
    .WaitForKey = ScriptWaitForKey,
    .Delay = ScriptDelay,
    .Sound = ScriptSound,
    .NoSound = ScriptNoSound,
    .TickStart = ScriptTickStart,
    .TickStop = ScriptTickStop,
    .WaitForTick = ScriptWaitForTick,
    .ClearText = ScriptClearText,
    .WriteText = ScriptWriteText,
    .KeyRead = ScriptKeyRead,
    .Exit = ScriptExit,
};

}  // namespace

void SetScriptEmbedded(std::string* text) { Script.EmbeddedText = text; }

bool StartScriptBackend(const ScriptOptions& options, const std::string& script_text, std::string& error) {
  ScriptKeyList keys;
  if (!ParseScript(script_text, keys, error)) {
    error = NameScript(options.ScriptPath) + ": " + error;
    return false;
  }
  return StartScriptBackend(options, std::move(keys), error);
}

bool StartScriptBackend(const ScriptOptions& options, ScriptKeyList keys, std::string& error) {
  Script.Options = options;
  Script.OutputFault.clear();
  Script.FrameCount = 0;
  if (Script.Trace != nullptr) std::fclose(Script.Trace);
  Script.Trace = nullptr;
  if (!options.TracePath.empty()) {
    Script.Trace = std::fopen(options.TracePath.c_str(), "w");
    if (Script.Trace == nullptr) {
      error = "cannot write the trace " + QuoteText(options.TracePath, QuotedPathBytes);
      return false;
    }
  }
  std::vector<int64_t> shot_times_us;
  for (const ScriptShot& shot : options.Shots) shot_times_us.push_back(shot.TimeUs);
  RefuseHeapRequest(options.RefusedAllocation);
  RegisterBackend(&ScriptBackend);
  StartClock(std::move(keys), shot_times_us, options.UntilUs, TakeShot);
  error = Script.OutputFault;
  return error.empty();
}
