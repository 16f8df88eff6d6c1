// Reading the scripted program's inputs: key scripts and times in milliseconds.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/script_key.h"

// A script read piece by piece (a file or a pipe, a block at a time), so that its text is never
// held whole: only a line whose end has not come yet.
struct ScriptReader {
  ScriptKeyList Keys;
  // The words of "#!" lines: the choices of the run the script was made in, as options
  // ("--colours distinct --computer 2"), for the program that plays it to take.
  std::vector<std::string> RunOptions;
  // A recording's time marks ("#@ T" lines, see RecordedTimeMark): whether it has one, whether
  // its last line says it is whole ("#@ end"), and the latest time of a whole line.
  bool Recorded = false;  // its first line is a recording's ("# zolt2 VERSION, recorded ...")
  bool Marked = false;
  bool Whole = false;
  int64_t LastLineUs = 0;
  // After FinishScript: where a recording that was cut off ends (the latest time of its whole
  // lines, a cut last line left out), for the replay to stop there; -1 for a whole recording or
  // a script without marks, which plays on as long as the game does.
  int64_t EndsAtUs = -1;
  std::string PartialLine;
  int LineNumber = 0;
  std::string Error;  // "line N: what is wrong", set at the first fault
};

// Parses a time in milliseconds with up to three decimals ("40", "1234.5") into microseconds;
// false for anything else (signs, exponents, more decimals, values beyond a year).
bool ParseMilliseconds(std::string_view text, int64_t& time_us);

// Parses a key name (Esc, Enter, Up, F1, Break, Pause, or one printable character) into key;
// false if unknown.
bool ParseKeyName(std::string_view name, ScriptKey& key);

// A script has one "<milliseconds> <key>" a line, '#' starting a comment; a UTF-8 byte-order
// mark at its very start is skipped. A line that starts with "#!" gives options of the run; one
// that starts with "#@" is a recording's time mark ("#@ <milliseconds>", "#@ end").
// Takes the next piece of the script's text; false with reader.Error set at the first fault.
bool ReadScriptPiece(ScriptReader& reader, std::string_view piece);
// Takes the last line if it has no line end and orders the keys by time, keys of the same time
// in script order; false with reader.Error set on a fault. A recording with time marks and no
// "#@ end" was cut off: its last line without a line end is not whole and is left out, and
// EndsAtUs says where it ends.
bool FinishScript(ScriptReader& reader);
// Parses a whole script into keys ordered as FinishScript does. On a fault returns false with
// error set to "line N: what is wrong".
bool ParseScript(std::string_view text, ScriptKeyList& keys, std::string& error);

// Writing scripts: a time as milliseconds with up to three decimals ("1600", "1234.5").
std::string FormatMilliseconds(int64_t time_us);
// The line of one key, line end included: "1234.5 Up\n". A key no script can name (a control
// character, '#', which starts a comment) is written as Space, which every screen of the game
// treats alike, and the line says what was typed in a comment.
std::string FormatScriptLine(const ScriptKey& key);

// A recording's time mark: the game has reached time_us, and every key line still to come is
// at that time or later ("#@ 12000\n"). A script reader of an earlier version takes it for a
// comment.
std::string RecordedTimeMark(int64_t time_us);
// The last line of a whole recording: nothing was cut off ("#@ end\n").
std::string RecordedEndMark();

// How messages name the script at path: its path, or standard input for "-".
std::string NameScript(const std::string& path);
