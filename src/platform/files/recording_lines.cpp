/*
 * Builds single lines of a recording, each with its newline: key lines go through
 * FormatScriptLine, so ReadScriptPiece can take them back, while header and screenshot lines begin
 * with '#'.
 */
#include "platform/files/recording_lines.h"

#include <ctime>

#include "platform/files/script_file.h"
#include "platform/message_text.h"

std::string RecordingHeaderLine(std::string_view version, std::string_view how_to_replay) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", &utc);
  return "# zolt2 " + std::string(version) + ", recorded " + date + "; play it again " + std::string(how_to_replay) +
         "\n";
}

std::string RecordedKeyLine(int64_t time_us, uint8_t code, bool extended) {
  return FormatScriptLine(ScriptKeyAt(time_us, extended ? ScriptKeyKind::Extended : ScriptKeyKind::Ordinary, code));
}

std::string RecordedBreakLine(int64_t time_us) {
  std::string line = FormatScriptLine(ScriptKeyAt(time_us, ScriptKeyKind::Break));
  // Goes in before the newline that ends the formatted line.
  line.insert(line.size() - 1, " # the game was ended here (closed, a signal or a break)");
  return line;
}

std::string RecordedScreenshotLine(std::string_view name, int64_t now_us) {
  // zolt2-script --shot T shows everything drawn before T: just past the time reached.
  return "# screenshot " + EscapeText(name) + " shows --shot " + FormatMilliseconds(now_us + 1) + "\n";
}
