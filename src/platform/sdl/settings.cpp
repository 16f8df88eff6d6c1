// The settings: a table of what each key takes, the values in effect, and the file they are kept
// in. The file is read once at start; a change reads it again and replaces only the lines of the
// settings changed in this run, so that lines it does not understand (keys of a later version,
// comments, edits made while the game ran) are kept as they were.
#include "platform/sdl/settings.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/message_text.h"
#include "platform/sdl/settings_file.h"

namespace {

enum class SettingKind : uint8_t { Number, Switch, Choice };

struct SettingRow {
  std::string_view Key;
  SettingKind Kind;
  int Default;
  int Lowest, Highest;                     // a number's range
  std::array<std::string_view, 6> Words;   // a choice's words, in the order of their values
};

constexpr int SettingCount = static_cast<int>(Setting::Count);

constexpr SettingRow Rows[SettingCount] = {
    {"volume", SettingKind::Number, 100, 0, 100, {}},
    {"mute", SettingKind::Switch, 0, 0, 1, {}},
    {"colours", SettingKind::Choice, 0, 0, 1, {"classic", "distinct"}},
    {"fullscreen", SettingKind::Switch, 0, 0, 1, {}},
    // auto: each size of the window takes its default mode; then the window's modes in order.
    {"scale", SettingKind::Choice, 0, 0, 3, {"auto", "whole", "sharp", "nearest"}},
    {"pause-on-focus-loss", SettingKind::Switch, 0, 0, 1, {}},
};

// The file's format. A file of a higher version is read as far as its lines are understood and
// is never written: its keys may mean more than this version knows.
constexpr int FileVersion = 1;
constexpr std::string_view VersionKey = "version";
// A settings file is a few hundred bytes; anything far larger is not one.
constexpr size_t LargestFileBytes = 64 * 1024;

// The words a switch is read from; it is written "on" or "off".
constexpr std::string_view OnWords[] = {"on", "yes", "true", "1"};
constexpr std::string_view OffWords[] = {"off", "no", "false", "0"};

struct SettingsState {
  bool Loaded;
  std::string Path;
  // Why a change cannot be written ("" when it can), said once at the first change.
  std::string Unsaved;
  bool UnsavedReported;
  int Stored[SettingCount];  // the file's values, the defaults where it has none
  bool Overridden[SettingCount];
  int Override[SettingCount];
  bool Changed[SettingCount];  // changed in this run: the file's lines for it are replaced
};

SettingsState State;

const SettingRow& RowOf(Setting setting) { return Rows[static_cast<int>(setting)]; }

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool ParseWholeNumber(std::string_view text, int& value) {
  if (text.empty() || text.size() > 9) return false;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  return fault == std::errc{} && end == text.data() + text.size() && text[0] != '-';
}

std::string ValueText(Setting setting, int value) {
  const SettingRow& row = RowOf(setting);
  switch (row.Kind) {
    case SettingKind::Number: return std::to_string(value);
    case SettingKind::Switch: return value != 0 ? "on" : "off";
    case SettingKind::Choice: return std::string(row.Words[static_cast<size_t>(value)]);
  }
  return "";
}

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

enum class LineKind : uint8_t { Blank, Version, Known, Unknown, Fault };

// What one line of the file says. Known: Which and Value, or Fault set when its value is not one
// of the setting's. Version: Value. Fault: a line that is not "key = value".
struct SettingsLine {
  LineKind Kind = LineKind::Blank;
  Setting Which = Setting::Count;
  int Value = 0;
  std::string Fault;
};

bool IsKeyCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.';
}

SettingsLine ReadLine(std::string_view text) {
  SettingsLine line;
  text = Trimmed(text);
  if (text.empty() || text[0] == '#') return line;
  const size_t equals = text.find('=');
  const std::string_view key = Trimmed(text.substr(0, equals));
  bool key_ok = !key.empty();
  for (const char c : key) key_ok = key_ok && IsKeyCharacter(c);
  if (equals == std::string_view::npos || !key_ok) {
    line.Kind = LineKind::Fault;
    line.Fault = QuoteText(text) + " is not a \"key = value\" line";
    return line;
  }
  const std::string_view value = Trimmed(text.substr(equals + 1));
  if (SameWord(key, VersionKey)) {
    line.Kind = LineKind::Version;
    if (!ParseWholeNumber(value, line.Value) || line.Value < 1) {
      line.Kind = LineKind::Fault;
      line.Fault = "version " + QuoteText(value) + " is not a version number";
    }
    return line;
  }
  line.Kind = LineKind::Unknown;
  for (int s = 0; s < SettingCount; ++s) {
    if (!SameWord(key, Rows[s].Key)) continue;
    line.Kind = LineKind::Known;
    line.Which = static_cast<Setting>(s);
    if (!SettingParse(line.Which, value, line.Value))
      line.Fault = std::string(Rows[s].Key) + " " + QuoteText(value) + " is not " + SettingValues(line.Which);
  }
  return line;
}

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// Calls take(line_number, line_text, line_end) for each line, line_end being "\n", "\r\n", or
// "\r" or "" for a last line without a line feed; a byte-order mark before line 1 is not part of it.
template <typename Take>
void ForEachLine(std::string_view text, Take take) {
  if (text.starts_with(Utf8ByteOrderMark)) text.remove_prefix(Utf8ByteOrderMark.size());
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    std::string_view line_end = end == std::string_view::npos ? "" : "\n";
    // A last line ending in a carriage return alone has that for its end: so it reads the same
    // once a line is added after it.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
      line_end = line_end.empty() ? "\r" : "\r\n";
    }
    take(++number, line, line_end);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

bool LooksLikeText(const std::string& text) { return std::memchr(text.data(), '\0', text.size()) == nullptr; }

void Report(const std::string& message) {
  std::fprintf(stderr, "zolt2: %s\n", message.c_str());
  std::fflush(stderr);
}

std::string Quoted(const std::string& path) { return QuoteText(path, QuotedPathBytes); }

// The values the file gives; each line it cannot use reported, the first in full.
void TakeFileValues(const std::string& text) {
  std::string first_fault;
  int faults = 0;
  int version = FileVersion;
  ForEachLine(text, [&](int number, std::string_view text_line, std::string_view) {
    const SettingsLine line = ReadLine(text_line);
    if (line.Kind == LineKind::Version) version = line.Value;
    if (line.Kind == LineKind::Known && line.Fault.empty()) State.Stored[static_cast<int>(line.Which)] = line.Value;
    if (line.Fault.empty()) return;
    if (faults++ == 0) first_fault = "line " + std::to_string(number) + ": " + line.Fault;
  });
  if (version > FileVersion)
    State.Unsaved = "the settings " + Quoted(State.Path) + " are from a newer ZOLT 2 (version " +
                    std::to_string(version) + ") and stay as they are";
  if (faults == 0) return;
  std::string message = "the settings " + Quoted(State.Path) + ", " + first_fault;
  if (faults > 1) message += " (and " + std::to_string(faults - 1) + " more lines not understood)";
  Report(message + (faults > 1 ? ": those lines are skipped" : ": the line is skipped"));
}

// The file as it is, read for use: Read with its text, Missing, or a refusal with the reason
// in why (the file is then never written).
FileRead ReadSettingsText(std::string& text, std::string& why) {
  int error_code = 0;
  const FileRead read = ReadWholeFile(State.Path, LargestFileBytes, text, error_code);
  const std::string name = Quoted(State.Path);
  if (read == FileRead::NotPlain) why = "the settings " + name + " are " + FileKindName(State.Path) + ", not a file";
  if (read == FileRead::Failed && error_code != EFBIG)
    why = "cannot read the settings " + name + ": " + std::strerror(error_code);
  if (read == FileRead::Failed && error_code == EFBIG) why = "the settings " + name + " are damaged (larger than 64 KiB)";
  if (read == FileRead::Read && !LooksLikeText(text)) {
    why = "the settings " + name + " are damaged (not text)";
    return FileRead::Failed;
  }
  return read == FileRead::NotPlain ? FileRead::Failed : read;
}

}  // namespace

bool ComposeSettingsText(std::string_view text, const int* values, const bool* changed, std::string& composed) {
  composed.clear();
  if (text.empty()) {
    composed = "# ZOLT 2 settings: one \"key = value\" a line, kept by the game.\n";
    for (int s = 0; s < SettingCount; ++s)
      composed += "# " + std::string(Rows[s].Key) + ": " + SettingValues(static_cast<Setting>(s)) + "\n";
    composed += std::string(VersionKey) + " = " + std::to_string(FileVersion) + "\n";
  }
  // The file's own line end (that of its first line) for the lines added to it.
  std::string_view file_end = "\n";
  bool first = true;
  bool written[SettingCount] = {};
  bool newer = false;
  if (text.starts_with(Utf8ByteOrderMark)) composed += Utf8ByteOrderMark;
  ForEachLine(text, [&](int, std::string_view text_line, std::string_view line_end) {
    if (first && (line_end == "\n" || line_end == "\r\n")) file_end = line_end;
    first = false;
    const SettingsLine line = ReadLine(text_line);
    newer = newer || (line.Kind == LineKind::Version && line.Value > FileVersion);
    const int s = static_cast<int>(line.Which);
    if (line.Kind == LineKind::Known && changed[s]) {
      composed += std::string(Rows[s].Key) + " = " + ValueText(line.Which, values[s]);
      written[s] = true;
    } else {
      composed += text_line;
    }
    composed += line_end;
  });
  if (newer) return false;
  // A last line without its line end gets one before a line is added after it.
  const bool adds = [&] {
    for (int s = 0; s < SettingCount; ++s)
      if (changed[s] && !written[s]) return true;
    return false;
  }();
  if (adds && !composed.empty() && composed.back() == '\r') composed += '\n';
  if (adds && !composed.empty() && composed.back() != '\n') composed += file_end;
  for (int s = 0; s < SettingCount; ++s)
    if (changed[s] && !written[s])
      composed += std::string(Rows[s].Key) + " = " + ValueText(static_cast<Setting>(s), values[s]) + std::string(file_end);
  return true;
}

namespace {

// The file as it is now with the lines of the settings changed in this run replaced, and those
// it lacks added; false with the reason when it must not or cannot be written.
bool ComposeFile(std::string& composed, std::string& why) {
  std::string text;
  if (ReadSettingsText(text, why) == FileRead::Failed) {
    why += " and stay as they are";
    return false;
  }
  if (!ComposeSettingsText(text, State.Stored, State.Changed, composed)) {
    why = "the settings " + Quoted(State.Path) + " are from a newer ZOLT 2 and stay as they are";
    return false;
  }
  return true;
}

void ReportUnsavedOnce(const std::string& why) {
  if (State.UnsavedReported) return;
  State.UnsavedReported = true;
  Report(why + ": changes last for this run only");
}

void SaveChanges() {
  if (!State.Unsaved.empty()) {
    ReportUnsavedOnce(State.Unsaved);
    return;
  }
  std::string composed, why;
  if (!ComposeFile(composed, why)) {
    ReportUnsavedOnce(why);
    return;
  }
  int error_code = 0;
  if (!ReplaceFileAtomically(State.Path, composed, error_code))
    ReportUnsavedOnce("cannot save the settings " + Quoted(State.Path) + ": " + std::strerror(error_code));
}

}  // namespace

bool SettingParse(Setting setting, std::string_view text, int& value) {
  const SettingRow& row = RowOf(setting);
  switch (row.Kind) {
    case SettingKind::Number:
      return ParseWholeNumber(text, value) && value >= row.Lowest && value <= row.Highest;
    case SettingKind::Switch:
      for (const std::string_view word : OnWords)
        if (SameWord(text, word)) return value = 1, true;
      for (const std::string_view word : OffWords)
        if (SameWord(text, word)) return value = 0, true;
      return false;
    case SettingKind::Choice:
      for (int i = row.Lowest; i <= row.Highest; ++i)
        if (SameWord(text, row.Words[static_cast<size_t>(i)])) return value = i, true;
      return false;
  }
  return false;
}

std::string SettingValues(Setting setting) {
  const SettingRow& row = RowOf(setting);
  switch (row.Kind) {
    case SettingKind::Number: return std::to_string(row.Lowest) + " to " + std::to_string(row.Highest);
    case SettingKind::Switch: return "on or off";
    case SettingKind::Choice: {
      std::string words;
      for (int i = row.Lowest; i <= row.Highest; ++i) {
        if (i > row.Lowest) words += i == row.Highest ? " or " : ", ";
        words += row.Words[static_cast<size_t>(i)];
      }
      return words;
    }
  }
  return "";
}

std::string_view SettingKey(Setting setting) { return RowOf(setting).Key; }

void SettingOverride(Setting setting, int value) {
  State.Overridden[static_cast<int>(setting)] = true;
  State.Override[static_cast<int>(setting)] = value;
}

void SettingsLoad() {
  if (State.Loaded) return;
  State.Loaded = true;
  for (int s = 0; s < SettingCount; ++s) State.Stored[s] = Rows[s].Default;
  State.Path = SettingsFilePath();
  if (State.Path.empty()) {
    State.Unsaved = "no home folder to keep the settings in";
    return;
  }
  std::string text, why;
  switch (ReadSettingsText(text, why)) {
    case FileRead::Missing: return;
    case FileRead::Read: break;
    default:
      // What cannot be read or used may hold good settings: it is left alone, byte for byte.
      State.Unsaved = why + " and stay as they are";
      Report(why + ": the defaults are used, the file is kept as it is, and changes last for this run only");
      State.UnsavedReported = true;
      return;
  }
  TakeFileValues(text);
}

int SettingValue(Setting setting) {
  const int s = static_cast<int>(setting);
  if (State.Overridden[s]) return State.Override[s];
  return State.Loaded ? State.Stored[s] : Rows[s].Default;
}

void SettingChange(Setting setting, int value) {
  const int s = static_cast<int>(setting);
  if (!State.Loaded) SettingsLoad();
  if (SettingValue(setting) == value && State.Stored[s] == value) return;
  State.Overridden[s] = false;
  State.Stored[s] = value;
  State.Changed[s] = true;
  SaveChanges();
}

const std::string& SettingsPath() { return State.Path; }

void ResetSettings() { State = SettingsState{}; }
