// The scripted back end's hooks: the virtual clock stands in for time, the script for the
// keyboard, a trace for the speaker, pictures for the window and stdout for the text screen.
#include "platform/script/script_backend.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/backend.h"
#include "platform/message_text.h"
#include "platform/script/output_check.h"
#include "platform/files/output_file.h"
#include "platform/files/picture_file.h"
#include "platform/files/script_file.h"
#include "platform/script/virtual_clock.h"

namespace {

struct ScriptBackendState {
  ScriptOptions Options;
  OutputFile Trace;  // Trace.File is nullptr without --trace
  // One line for each output that could not be written (no program name); empty if all were.
  std::vector<std::string> OutputFaults;
  // Embedded mode (the program run inside another, e.g. a fuzzer): the text screen is kept here
  // and the way out throws EmbeddedExit instead of ending the process. nullptr: ordinary mode.
  std::string* EmbeddedText;
  int TextErrorNumber;      // errno of the first failed write of the text screen; 0: none
  int FrameCount;           // frames shown with --frames
  bool FramesFailed;        // a frame could not be written: the rest are not tried
};

ScriptBackendState Script;

void TraceLine(const char* kind, const char* value) {
  if (Script.Trace.File == nullptr) return;
  if (std::fprintf(Script.Trace.File, "%" PRId64 " %s%s%s\n", ClockNowUs(), kind, *value ? " " : "", value) < 0 &&
      Script.Trace.ErrorNumber == 0)
    Script.Trace.ErrorNumber = errno;
}

void TraceValue(const char* kind, int value) { TraceLine(kind, std::to_string(value).c_str()); }

bool WriteSurfacePicture(const std::string& path) {
  std::string reason;
  if (WritePicture(path, SurfacePixels(), DacRegisters(), reason)) return true;
  Script.OutputFaults.push_back(CannotWriteMessage("picture", path, reason));
  return false;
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
  CaptureAnimationFrame(ClockNowUs());
  if (!Script.Options.FramesPrefix.empty()) {
    ++Script.FrameCount;
    // Once one frame is missing the sequence is broken; one line tells of it.
    if (!Script.FramesFailed && !WriteSurfacePicture(FramePath(Script.Options.FramesPrefix, Script.FrameCount)))
      Script.FramesFailed = true;
    TraceValue("frame", Script.FrameCount);
  }
  NoteFramePresented();
  NoteOnlineFrame();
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
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && Script.TextErrorNumber == 0)
    Script.TextErrorNumber = errno;
}

void CompleteTrace() {
  if (Script.Trace.File == nullptr) return;
  std::string reason;
  if (!CompleteOutput(Script.Trace, reason))
    Script.OutputFaults.push_back(CannotWriteMessage("trace", Script.Options.TracePath, reason));
}

void CompleteTextScreen() {
  if (Script.EmbeddedText != nullptr) return;
  if (std::fflush(stdout) != 0 && Script.TextErrorNumber == 0) Script.TextErrorNumber = errno;
  if (std::ferror(stdout) && Script.TextErrorNumber == 0) Script.TextErrorNumber = EIO;
  if (Script.TextErrorNumber != 0)
    Script.OutputFaults.push_back(std::string("cannot write the text screen to standard output: ") +
                                  std::strerror(Script.TextErrorNumber));
}

// The faults as one line each, for StartScriptBackend's error.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += (joined.empty() ? "" : "\n") + line;
  return joined;
}

void ScriptKeyRead(uint8_t code) { TraceValue("key", code); }

// Every way out comes here: the outputs are completed, then the process ends.
void CompleteAnimation() {
  std::string reason;
  if (!FinishAnimation(ClockNowUs(), reason))
    Script.OutputFaults.push_back(CannotWriteMessage("animation", Script.Options.Gif.Path, reason));
}

[[noreturn]] void ScriptExit(int status) {
  FinishOnlinePeer();
  if (!OnlineRecordingFault().empty()) Script.OutputFaults.push_back(OnlineRecordingFault());
  TakeRemainingShots();
  CompleteAnimation();
  if (!Script.Options.FinalPath.empty()) WriteSurfacePicture(Script.Options.FinalPath);
  TraceValue("exit", status);
  CompleteTrace();
  CompleteTextScreen();
  // An output that could not be written makes the run useless as a test: say which, status 2.
  const bool fault = !Script.OutputFaults.empty();
  for (const std::string& line : Script.OutputFaults) std::fprintf(stderr, "zolt2-script: %s\n", line.c_str());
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
    .KeyTaken = nullptr,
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
  AbandonOutput(Script.Trace);
  AbandonAnimation();
  Script.Options = options;
  Script.OutputFaults.clear();
  Script.TextErrorNumber = 0;
  Script.FrameCount = 0;
  Script.FramesFailed = false;
  // Every output is checked now, not when it falls due after a long run.
  if (!CheckScriptOutputs(options, Script.EmbeddedText == nullptr, Script.OutputFaults)) {
    error = JoinLines(Script.OutputFaults);
    return false;
  }
  std::string reason;
  if (!options.TracePath.empty() && !OpenOutput(options.TracePath, Script.Trace, reason)) {
    error = CannotWriteMessage("trace", options.TracePath, reason);
    return false;
  }
  if (!options.Gif.Path.empty() && !StartAnimation(options.Gif, reason)) {
    AbandonOutput(Script.Trace);
    error = CannotWriteMessage("animation", options.Gif.Path, reason);
    return false;
  }
  SetClockMoveWatcher(options.Gif.Path.empty() ? nullptr : CaptureAnimationFrame);
  std::vector<int64_t> shot_times_us;
  for (const ScriptShot& shot : options.Shots) shot_times_us.push_back(shot.TimeUs);
  RefuseHeapRequest(options.RefusedAllocation);
  RegisterBackend(&ScriptBackend);
  StartClock(std::move(keys), shot_times_us, options.UntilUs, TakeShot);
  SetClockRecordingEnd(options.RecordingEndsAtUs);
  if (Script.OutputFaults.empty()) return true;
  AbandonOutput(Script.Trace);
  AbandonAnimation();
  error = JoinLines(Script.OutputFaults);
  return false;
}
