/*
 * Records a played game by sending the page one script line at a time, or reads the script the
 * page holds and plays that instead. PageRecordingReset comes first: it clears the state and
 * starts the clock without keys, and PageReplayStart may then restart the clock with the script's.
 * Once the clock replays, PageRecordingBegin sends nothing and leaves Began false, which also
 * silences the key and break lines.
 */
#include "platform/web/web_recording.h"

#include "platform/files/recording_lines.h"
#include "platform/files/script_file.h"
#include "platform/clock/paced_clock.h"
#include "platform/web/page_bridge.h"

namespace {

struct PageRecordingState {
  bool Began;  // the header is in: the page holds a recording
  std::vector<std::string> ReplayOptions;
};

PageRecordingState Recording;

double PageClockMs() { return zolt_page_now_ms(); }

void Send(const std::string& line) { zolt_page_record(line.data(), static_cast<int>(line.size())); }

}  // namespace

void PageRecordingReset() {
  Recording = PageRecordingState{};
  PacedClockStart(false, {}, PageClockMs);
}

bool PageReplayStart(std::string& error) {
  const int size = zolt_page_replay_size();
  if (size < 0) {
    error = "the page holds no recording to replay";
    return false;
  }
  std::string text(static_cast<size_t>(size), '\0');
  zolt_page_replay_copy(text.data());
  ScriptReader reader;
  if (!ReadScriptPiece(reader, text) || !FinishScript(reader)) {
    error = reader.Error;
    return false;
  }
  // Reached only when the whole script was read, so a refused one leaves the options and the clock
  // as they were.
  Recording.ReplayOptions = std::move(reader.RunOptions);
  PacedClockStart(true, std::move(reader.Keys), PageClockMs);
  return true;
}

bool PageReplays() { return PacedClockReplays(); }

const std::vector<std::string>& PageReplayRunOptions() { return Recording.ReplayOptions; }

void PageRecordingBegin(const std::string& run_options) {
  if (PageReplays()) return;
  Recording.Began = true;
  Send(RecordingHeaderLine(ZOLT_VERSION, "by dropping it on the page, or with zolt2 --replay FILE or zolt2-script FILE"));
  if (!run_options.empty()) Send("#! " + run_options + "\n");
}

void PageRecordKey(uint8_t code, bool extended) {
  if (Recording.Began) Send(RecordedKeyLine(PacedNowUs(), code, extended));
}

void PageRecordingEnd(int status) {
  // A break never passes through the key queue, so PageRecordKey has not seen it.
  if (Recording.Began && status == 255) Send(RecordedBreakLine(PacedBreakTimeUs()));
  Recording.Began = false;
}
