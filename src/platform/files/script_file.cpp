// Parsing of key scripts and millisecond times.
#include "platform/files/script_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/message_text.h"

namespace {

// One row ties a script name to a kind and code. ParseKeyName looks rows up by name,
// FormatScriptLine by kind and code, so one table keeps reading and writing in step.
struct NamedKey {
  std::string_view Name;
  ScriptKeyKind Kind;
  uint8_t Code;
};

// The array size must match the rows: too few rows would leave entries with an empty name at the
// end. F2 to F9 count up from the scan code of F1.
constexpr std::array<NamedKey, 27> NamedKeys{{
    {"Esc", ScriptKeyKind::Ordinary, 27},         {"Enter", ScriptKeyKind::Ordinary, 13},
    {"Tab", ScriptKeyKind::Ordinary, 9},          {"Backspace", ScriptKeyKind::Ordinary, 8},
    {"Space", ScriptKeyKind::Ordinary, 32},       {"Up", ScriptKeyKind::Extended, ScanCode::Up},
    {"Down", ScriptKeyKind::Extended, ScanCode::Down}, {"Left", ScriptKeyKind::Extended, ScanCode::Left},
    {"Right", ScriptKeyKind::Extended, ScanCode::Right}, {"Home", ScriptKeyKind::Extended, ScanCode::Home},
    {"End", ScriptKeyKind::Extended, ScanCode::End},   {"PgUp", ScriptKeyKind::Extended, ScanCode::PgUp},
    {"PgDn", ScriptKeyKind::Extended, ScanCode::PgDn}, {"Ins", ScriptKeyKind::Extended, ScanCode::Ins},
    {"Del", ScriptKeyKind::Extended, ScanCode::Del},   {"Break", ScriptKeyKind::Break, 0},
    {"Pause", ScriptKeyKind::Pause, 0},
    {"F1", ScriptKeyKind::Extended, ScanCode::F1},     {"F2", ScriptKeyKind::Extended, ScanCode::F1 + 1},
    {"F3", ScriptKeyKind::Extended, ScanCode::F1 + 2}, {"F4", ScriptKeyKind::Extended, ScanCode::F1 + 3},
    {"F5", ScriptKeyKind::Extended, ScanCode::F1 + 4}, {"F6", ScriptKeyKind::Extended, ScanCode::F1 + 5},
    {"F7", ScriptKeyKind::Extended, ScanCode::F1 + 6}, {"F8", ScriptKeyKind::Extended, ScanCode::F1 + 7},
    {"F9", ScriptKeyKind::Extended, ScanCode::F1 + 8}, {"F10", ScriptKeyKind::Extended, ScanCode::F10},
}};

// A year of virtual time is far beyond any run and keeps every sum of times far from overflow.
constexpr int64_t LongestTimeUs = int64_t{366} * 24 * 3600 * 1000000;

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// '\r' counts as blank because lines are split at '\n' alone, so files with CR LF line ends read
// the same.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits the next blank-separated word off text.
std::string_view NextWord(std::string_view& text) {
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  size_t end = start;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  std::string_view word = text.substr(start, end - start);
  // The word is a view into the caller's text, and it is empty once only blanks are left, which
  // ReadLine uses as its end test.
  text.remove_prefix(end);
  return word;
}

}  // namespace

// Accepts digits with at most three decimals, no sign and no blanks, and sets time_us only on
// success. "12.5" gives whole 12 and fraction 5 * 100, so 12 * 1000 + 500 = 12500 microseconds.
bool ParseMilliseconds(std::string_view text, int64_t& time_us) {
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  // Eleven digits are enough for LongestTimeUs and keep value * 1000 below 10^14, so the sums
  // below cannot overflow before the range check.
  if (whole.empty() || whole.size() > 11 || fraction.size() > 3) return false;
  // "12" is fine, but "12." is refused: a point needs a digit after it.
  if (point != std::string_view::npos && fraction.empty()) return false;
  int64_t value = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  int64_t fraction_us = 0;
  int scale = 100;
  for (char c : fraction) {
    if (c < '0' || c > '9') return false;
    fraction_us += (c - '0') * scale;
    scale /= 10;
  }
  value = value * 1000 + fraction_us;
  if (value > LongestTimeUs) return false;
  time_us = value;
  return true;
}

// Names match exactly, including case. Only Kind and Code are set, and only on success; the caller
// fills in TimeUs.
bool ParseKeyName(std::string_view name, ScriptKey& key) {
  for (const NamedKey& named : NamedKeys) {
    if (named.Name == name) {
      key.Kind = named.Kind;
      key.Code = named.Code;
      return true;
    }
  }
  // One printable character other than the blank, which is written as Space.
  if (name.size() == 1 && name[0] > ' ' && name[0] < 127) {
    key.Kind = ScriptKeyKind::Ordinary;
    key.Code = static_cast<uint8_t>(name[0]);
    return true;
  }
  return false;
}

namespace {

std::string LineFault(int line_number, const std::string& what) {
  return "line " + std::to_string(line_number) + ": " + what;
}

// One line of the script, without its line end.
bool ReadLine(ScriptReader& reader, std::string_view line) {
  // Blank and comment lines count too, so the numbers in error messages match the file, starting
  // at 1.
  const int line_number = ++reader.LineNumber;
  // Editors on some systems start a UTF-8 file with a byte-order mark; it is not part of line 1.
  if (line_number == 1 && line.starts_with(Utf8ByteOrderMark)) line.remove_prefix(Utf8ByteOrderMark.size());
  if (line_number == 1 && line.starts_with("# zolt2 ") && line.find(", recorded ") != std::string_view::npos)
    reader.Recorded = true;
  if (line.starts_with("#@")) {
    line.remove_prefix(2);
    const std::string_view word = NextWord(line);
    int64_t mark_us = 0;
    if (word == "end") {
      reader.Whole = true;
    } else if (ParseMilliseconds(word, mark_us)) {
      // A mark moves the last known time on without adding a key. The maximum is kept because
      // times may come in any order.
      reader.LastLineUs = std::max(reader.LastLineUs, mark_us);
    } else {
      reader.Error = LineFault(line_number, "bad time mark " + QuoteText(word) + " (milliseconds or end expected)");
      return false;
    }
    reader.Marked = true;
    return true;
  }
  if (line.starts_with("#!")) {
    line.remove_prefix(2);
    // Options from several "#!" lines add up in file order.
    for (std::string_view word = NextWord(line); !word.empty(); word = NextWord(line)) reader.RunOptions.emplace_back(word);
    return true;
  }
  // A word starting with '#' begins a comment, so '#' itself cannot be scripted.
  const std::string_view time_word = NextWord(line);
  if (time_word.empty() || time_word[0] == '#') return true;
  int64_t time_us = 0;
  if (!ParseMilliseconds(time_word, time_us)) {
    reader.Error = LineFault(line_number, "bad time " + QuoteText(time_word) + " (milliseconds expected)");
    return false;
  }
  const std::string_view key_word = NextWord(line);
  if (key_word.empty() || key_word[0] == '#') {
    reader.Error = LineFault(line_number, "a key name is missing after the time");
    return false;
  }
  ScriptKey key{};
  if (!ParseKeyName(key_word, key)) {
    reader.Error = LineFault(line_number, "unknown key " + QuoteText(key_word));
    return false;
  }
  // After the key only a comment may follow: "100 A # note" passes, "100 A B" does not.
  const std::string_view rest = NextWord(line);
  if (!rest.empty() && rest[0] != '#') {
    reader.Error = LineFault(line_number, "unexpected " + QuoteText(rest) + " after the key");
    return false;
  }
  key.TimeUs = time_us;
  // The key is stored only once its whole line has passed, so a faulty line adds none.
  reader.Keys.push_back(key);
  reader.LastLineUs = std::max(reader.LastLineUs, time_us);
  return true;
}

}  // namespace

// Takes the script in pieces cut at any point. "10 A\n20" followed by " B\n" reads "10 A" at once,
// keeps "20" in PartialLine and then reads "20 B". After a fault, every later call fails, keeping
// the first error.
bool ReadScriptPiece(ScriptReader& reader, std::string_view piece) {
  if (!reader.Error.empty()) return false;
  while (!piece.empty()) {
    const size_t end = piece.find('\n');
    if (end == std::string_view::npos) {
      reader.PartialLine.append(piece);
      break;
    }
    const std::string_view rest = piece.substr(end + 1);
    bool read = false;
    if (reader.PartialLine.empty()) {
      read = ReadLine(reader, piece.substr(0, end));
    } else {
      reader.PartialLine.append(piece.substr(0, end));
      read = ReadLine(reader, reader.PartialLine);
      // Cleared only after ReadLine, which works on a view of this buffer.
      reader.PartialLine.clear();
    }
    if (!read) return false;
    piece = rest;
  }
  return true;
}

// Call once after the last piece: it reads the unfinished last line, sets the end time and puts
// the keys in time order.
bool FinishScript(ScriptReader& reader) {
  if (!reader.Error.empty()) return false;
  // A marked recording's last line without its end was cut in the middle of its write.
  const bool cut = reader.Marked && !reader.Whole;
  if (!reader.PartialLine.empty() && !cut) {
    if (!ReadLine(reader, reader.PartialLine)) return false;
  }
  reader.PartialLine.clear();
  // Tested afresh rather than with cut, since the last line read above may itself be a mark. With
  // a key at 100 ms, a mark at 500 and no "#@ end", the end is 500 ms.
  if (reader.Marked && !reader.Whole) reader.EndsAtUs = reader.LastLineUs;
  // Scripts are nearly always written in time order; only others pay for the sort's buffer.
  const auto earlier = [](const ScriptKey& a, const ScriptKey& b) { return a.TimeUs < b.TimeUs; };
  if (!std::is_sorted(reader.Keys.begin(), reader.Keys.end(), earlier)) {
    // A merge sort of runs doubling in width: stable, as std::merge takes the first run's key of
    // two at the same time first, and a few hundred bytes of the page's download where the
    // library's stable sort is several KB.
    std::vector<ScriptKey> keys(reader.Keys.begin(), reader.Keys.end()), merged(keys.size());
    // Before each pass, runs of width keys are sorted. Five keys merge as 1+1, 1+1, 1, then 2+2,
    // 1, then 4+1.
    for (size_t width = 1; width < keys.size(); width *= 2) {
      for (size_t low = 0; low < keys.size(); low += 2 * width) {
        // Both bounds are clamped to the size, so a run left without a partner merges with an
        // empty one and is simply copied.
        const size_t middle = std::min(low + width, keys.size()), high = std::min(low + 2 * width, keys.size());
        std::merge(keys.begin() + low, keys.begin() + middle, keys.begin() + middle, keys.begin() + high,
                   merged.begin() + low, earlier);
      }
      // Each pass fills all of merged, so after the swap keys holds the newer order.
      keys.swap(merged);
    }
    std::copy(keys.begin(), keys.end(), reader.Keys.begin());
  }
  return true;
}

bool ParseScript(std::string_view text, ScriptKeyList& keys, std::string& error) {
  ScriptReader reader;
  const bool parsed = ReadScriptPiece(reader, text) && FinishScript(reader);
  // Keys read before a fault are handed over too, so callers must go by the result.
  keys = std::move(reader.Keys);
  error = reader.Error;
  return parsed;
}

// The inverse of ParseMilliseconds for times from zero up, without trailing zeros: 1500 gives
// "1.5", 2000 gives "2".
std::string FormatMilliseconds(int64_t time_us) {
  std::string text = std::to_string(time_us / 1000);
  int64_t fraction = time_us % 1000;
  if (fraction == 0) return text;
  text += '.';
  // Stops once the remainder is zero, yet keeps leading zeros: 1005 leaves 5, written as 0, 0, 5,
  // so "1.005".
  for (int64_t digit = 100; fraction != 0; digit /= 10) {
    text += static_cast<char>('0' + fraction / digit);
    fraction %= digit;
  }
  return text;
}

// Named keys come first, so a blank is written as Space. '#' is left out of the plain characters
// because ReadLine would take it for a comment.
std::string FormatScriptLine(const ScriptKey& key) {
  const std::string time = FormatMilliseconds(key.TimeUs);
  for (const NamedKey& named : NamedKeys)
    if (named.Kind == key.Kind && named.Code == key.Code) return time + " " + std::string(named.Name) + "\n";
  if (key.Kind == ScriptKeyKind::Ordinary && key.Code > ' ' && key.Code < 127 && key.Code != '#')
    return time + " " + static_cast<char>(key.Code) + "\n";
  const char* kind = key.Kind == ScriptKeyKind::Extended ? "scan code" : "code";
  // A key without a name still yields a valid line, with Space in its place and the real code in
  // the comment.
  return time + " Space # typed " + kind + " " + std::to_string(key.Code) + ", which a script cannot name\n";
}

std::string RecordedTimeMark(int64_t time_us) { return "#@ " + FormatMilliseconds(time_us) + "\n"; }

// Sets Whole when read back, so FinishScript leaves EndsAtUs alone and does not treat the last
// line as cut.
std::string RecordedEndMark() { return "#@ end\n"; }

std::string NameScript(const std::string& path) { return path == "-" ? "standard input" : EscapeText(path); }
