// The recording's file, written a line at a time with one write each, so that whatever ends the
// program, every key the game took is in the file; and the replay's script, read whole.
#include "platform/sdl/recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files/recording_lines.h"
#include "platform/files/script_file.h"
#include "platform/message_text.h"
#include "platform/sdl/pause.h"
#include "platform/clock/paced_clock.h"

namespace {

// How often a recording marks the time it has reached, when no key line has said it since: a
// recording cut off (a kill, a lost power) replays up to its last whole line, at most this much
// short of where it was cut.
constexpr int64_t TimeMarkPeriodUs = 1000000;

struct RecordingState {
  std::string RecordPath;
  bool Overwrite;
  std::string ReplayPath;
  std::vector<std::string> ReplayOptions;
  int64_t ReplayEndsAtUs = -1;
  int File = -1;
  // A file that existed is replaced only once the new recording holds a key: until then the new
  // one is written to TempPath beside it (Place: where it goes, behind any links).
  std::string TempPath;
  std::string Place;
  bool Plain;       // a plain file, which a failed write is cut back to its last whole line in
  off_t Length;     // the bytes of the whole lines written
  bool WriteFailed;  // told once; the game goes on without the rest of the recording
  bool Fresh;       // the file was made by this run
  bool Keyed;       // a key line is in it
  int64_t LastLineUs;
};

RecordingState Recording;

std::string RecordingName() { return QuoteText(Recording.RecordPath, QuotedPathBytes); }

// Writes line whole, or not at all: a write that fails part way (a full disk, a file size limit)
// is cut back to the last whole line. False with errno set when it failed.
bool WriteWholeLine(const std::string& line) {
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t written = write(Recording.File, line.data() + done, line.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const int error_number = written < 0 ? errno : ENOSPC;
      if (Recording.Plain && done > 0) (void)ftruncate(Recording.File, Recording.Length);
      errno = error_number;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  Recording.Length += static_cast<off_t>(line.size());
  return true;
}

// The new file takes the old one's place (once it holds a key).
void PutRecordingInPlace() {
  if (Recording.TempPath.empty()) return;
  if (rename(Recording.TempPath.c_str(), Recording.Place.c_str()) != 0) {
    std::fprintf(stderr, "zolt2: cannot replace the recording %s: %s; it is kept as %s\n", RecordingName().c_str(),
                 std::strerror(errno), QuoteText(Recording.TempPath, QuotedPathBytes).c_str());
  }
  Recording.TempPath.clear();
}

void WriteRecordingLine(const std::string& line, int64_t line_us) {
  if (Recording.File < 0 || Recording.WriteFailed) return;
  if (WriteWholeLine(line)) {
    Recording.LastLineUs = std::max(Recording.LastLineUs, line_us);
    return;
  }
  Recording.WriteFailed = true;
  std::fprintf(stderr, "zolt2: the recording %s stopped at %s ms: %s; the game goes on unrecorded\n",
               RecordingName().c_str(), FormatMilliseconds(Recording.LastLineUs).c_str(), std::strerror(errno));
}

// Opens where the recording goes: the file itself, a new one beside a file it replaces, or a
// device or a pipe in place. False with errno set.
bool OpenRecordingFile() {
  Recording.Place = Recording.RecordPath;
  struct stat info {};
  const bool exists = stat(Recording.RecordPath.c_str(), &info) == 0;
  if (exists && !Recording.Overwrite) {
    errno = S_ISDIR(info.st_mode) ? EISDIR : EEXIST;
    return false;
  }
  if (exists && S_ISDIR(info.st_mode)) {
    errno = EISDIR;  // a folder is never replaced, with --force or not
    return false;
  }
  if (exists && !S_ISREG(info.st_mode)) {
    Recording.File = open(Recording.RecordPath.c_str(), O_WRONLY | O_CLOEXEC);
    return Recording.File >= 0;
  }
  Recording.Plain = true;
  if (!exists) {
    Recording.File = open(Recording.RecordPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    Recording.Fresh = Recording.File >= 0;
    return Recording.File >= 0;
  }
  // Beside the file behind any links, so that the links stay and the rename stays in one folder.
  char resolved[PATH_MAX];
  if (realpath(Recording.RecordPath.c_str(), resolved) != nullptr) Recording.Place = resolved;
  Recording.TempPath = Recording.Place + "." + std::to_string(getpid()) + ".part";
  Recording.File = open(Recording.TempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (Recording.File < 0) {
    Recording.TempPath.clear();
    return false;
  }
  (void)fchmod(Recording.File, info.st_mode & 0777);
  return true;
}

bool OpenRecording(std::string& error) {
  // Past a file size limit a write fails (EFBIG) instead of ending the game.
  std::signal(SIGXFSZ, SIG_IGN);
  if (!OpenRecordingFile()) {
    error = errno == EEXIST ? "the recording " + RecordingName() + " exists already (--force replaces it)"
                            : "cannot write the recording " + RecordingName() + ": " + std::strerror(errno);
    return false;
  }
  if (WriteWholeLine(RecordingHeaderLine(ZOLT_VERSION, "with zolt2 --replay FILE or zolt2-script FILE")) &&
      WriteWholeLine(RecordedTimeMark(0)))
    return true;
  error = "cannot write the recording " + RecordingName() + ": " + std::strerror(errno);
  close(Recording.File);
  Recording.File = -1;
  if (!Recording.TempPath.empty()) unlink(Recording.TempPath.c_str());
  Recording.TempPath.clear();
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
  if (reader.Keys.empty()) {
    error = "the replay " + name + " holds no keys";
    return false;
  }
  keys = std::move(reader.Keys);
  Recording.ReplayOptions = std::move(reader.RunOptions);
  Recording.ReplayEndsAtUs = reader.EndsAtUs;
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
    PacedClockEndAt(Recording.ReplayEndsAtUs);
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
  if (!options.empty()) WriteRecordingLine("#! " + options + "\n", 0);
}

void RecordKeyTaken(uint8_t code, bool extended) {
  if (Recording.File < 0) return;
  WriteRecordingLine(RecordedKeyLine(PacedNowUs(), code, extended), PacedNowUs());
  if (Recording.WriteFailed) return;
  Recording.Keyed = true;
  PutRecordingInPlace();
}

void RecordTimeMark() {
  if (Recording.File < 0 || Recording.WriteFailed) return;
  // In a key wait the virtual clock stands still while the real one runs, and the key, when it
  // comes, is taken at the real time: that time is reached. Elsewhere the game may still take
  // keys at the virtual time now, which is only reached once the clock moves past it.
  const int64_t reached_us = PacedInKeyWait() ? PacedRealNowUs() : PacedNowUs();
  if (reached_us - Recording.LastLineUs < TimeMarkPeriodUs) return;
  WriteRecordingLine(RecordedTimeMark(reached_us), reached_us);
}

void RecordScreenshot(const std::string& path) {
  if (Recording.File >= 0) WriteRecordingLine(RecordedScreenshotLine(path, PacedNowUs()), 0);
}

void FinishRecording(int status) {
  if (Recording.File < 0) return;
  if (status == 255) {
    const int64_t break_us = PacedBreakTimeUs();
    WriteRecordingLine(RecordedBreakLine(break_us), break_us);
  }
  // Ended before a key was taken (no window could open): an old file stays as it was, and a
  // new one is not left holding nothing.
  const bool keyed = Recording.Keyed || status == 255;
  if (!Recording.WriteFailed) WriteRecordingLine(RecordedEndMark(), 0);
  if (keyed && !Recording.WriteFailed) PutRecordingInPlace();
  close(Recording.File);
  Recording.File = -1;
  if (!Recording.TempPath.empty()) unlink(Recording.TempPath.c_str());
  if (!keyed && Recording.Fresh) unlink(Recording.RecordPath.c_str());
  Recording.TempPath.clear();
}
