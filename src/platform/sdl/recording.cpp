// The recording's file, written a line at a time with one write each, so that whatever ends the
// program, every key the game took is in the file; and the replay's script, read whole.
#include "platform/sdl/recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/recording_lines.h"
#include "platform/files/script_file.h"
#include "platform/message_text.h"
#include "platform/sdl/pause.h"
#include "platform/clock/paced_clock.h"

namespace {

struct RecordingState {
  std::string RecordPath;
  bool Overwrite;
  std::string ReplayPath;
  std::vector<std::string> ReplayOptions;
  int File = -1;
  bool WriteFailed;  // told once; the game goes on without the rest of the recording
};

RecordingState Recording;

void WriteRecordingLine(const std::string& line) {
  if (Recording.File < 0 || Recording.WriteFailed) return;
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t written = write(Recording.File, line.data() + done, line.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      Recording.WriteFailed = true;
      std::fprintf(stderr, "zolt2: cannot write the recording %s: %s; the game goes on unrecorded\n",
                   QuoteText(Recording.RecordPath, QuotedPathBytes).c_str(),
                   std::strerror(written < 0 ? errno : ENOSPC));
      return;
    }
    done += static_cast<size_t>(written);
  }
}

bool OpenRecording(std::string& error) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (Recording.Overwrite ? O_TRUNC : O_EXCL);
  Recording.File = open(Recording.RecordPath.c_str(), flags, 0666);
  if (Recording.File < 0) {
    const std::string name = QuoteText(Recording.RecordPath, QuotedPathBytes);
    struct stat status {};
    // A folder is never replaced, with --force or not.
    if (errno == EEXIST && stat(Recording.RecordPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) errno = EISDIR;
    error = errno == EEXIST ? "the recording " + name + " exists already (--force replaces it)"
                            : "cannot write the recording " + name + ": " + std::strerror(errno);
    return false;
  }
  WriteRecordingLine(RecordingHeaderLine(ZOLT_VERSION, "with zolt2 --replay FILE or zolt2-script FILE"));
  if (!Recording.WriteFailed) return true;
  error = "cannot write the recording " + QuoteText(Recording.RecordPath, QuotedPathBytes);
  return false;
}

bool ReadReplay(ScriptKeyList& keys, std::string& error) {
  const std::string name = QuoteText(Recording.ReplayPath, QuotedPathBytes);
  std::FILE* file = std::fopen(Recording.ReplayPath.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot read the replay " + name + ": " + std::strerror(errno);
    return false;
  }
  ScriptReader reader;
  char block[65536];
  bool parsed = true;
  size_t got = 0;
  while (parsed && (got = std::fread(block, 1, sizeof block, file)) > 0)
    parsed = ReadScriptPiece(reader, std::string_view(block, got));
  const int read_error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (read_error != 0) {
    error = "cannot read the replay " + name + ": " + std::strerror(read_error);
    return false;
  }
  if (!parsed || !FinishScript(reader)) {
    error = EscapeText(Recording.ReplayPath) + ": " + reader.Error;
    return false;
  }
  keys = std::move(reader.Keys);
  Recording.ReplayOptions = std::move(reader.RunOptions);
  return true;
}

}  // namespace

void SetRecordingPath(std::string_view path) { Recording.RecordPath = path; }
void SetRecordingOverwrite(bool overwrite) { Recording.Overwrite = overwrite; }
void SetReplayPath(std::string_view path) { Recording.ReplayPath = path; }

bool StartRecordingOrReplay(std::string& error) {
  if (!Recording.RecordPath.empty() && !Recording.ReplayPath.empty()) {
    error = "--record and --replay cannot be used together";
    return false;
  }
  if (Recording.Overwrite && Recording.RecordPath.empty()) {
    error = "--force only applies to --record";
    return false;
  }
  if (!Recording.ReplayPath.empty()) {
    ScriptKeyList keys;
    if (!ReadReplay(keys, error)) return false;
    PacedClockStart(true, std::move(keys), UnpausedNowMs);
    return true;
  }
  if (Recording.RecordPath.empty()) return true;
  if (!OpenRecording(error)) return false;
  PacedClockStart(false, {}, UnpausedNowMs);
  return true;
}

bool Replaying() { return PacedClockReplays(); }

const std::vector<std::string>& ReplayRunOptions() { return Recording.ReplayOptions; }

void RecordRunOptions(const std::string& options) {
  if (!options.empty()) WriteRecordingLine("#! " + options + "\n");
}

void RecordKeyTaken(uint8_t code, bool extended) {
  if (Recording.File >= 0) WriteRecordingLine(RecordedKeyLine(PacedNowUs(), code, extended));
}

void RecordScreenshot(const std::string& path) {
  if (Recording.File >= 0) WriteRecordingLine(RecordedScreenshotLine(path, PacedNowUs()));
}

void FinishRecording(int status) {
  if (Recording.File < 0) return;
  if (status == 255) WriteRecordingLine(RecordedBreakLine(PacedBreakTimeUs()));
  close(Recording.File);
  Recording.File = -1;
}
