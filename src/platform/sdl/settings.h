// The player's choices kept from one run to the next: $XDG_CONFIG_HOME/zolt2/settings (or
// ~/.config/zolt2/settings), a plain text file of "key = value" lines. Never the game's sizes
// or scores. Read once at start; written whenever the player changes a setting while playing.
#pragma once
#include <string>
#include <string_view>

// Every setting the file may hold. Adding one takes a name here and a row in the table of
// settings.cpp (its key, its kind, its default and the values it takes).
enum class Setting : int { Volume, Mute, Colours, Fullscreen, Scale, PauseOnFocusLoss, Count };

// A setting's value is a number for a number setting, 0 (off) or 1 (on) for a switch, and the
// position of its word in the row's list for a choice ("classic" 0, "distinct" 1).

// Reads value as it would be written in the file ("50", "on", "distinct"); false when it is not
// one of the setting's values.
bool SettingParse(Setting setting, std::string_view text, int& value);
// The values a setting takes, for messages and help: "0 to 100", "on or off", "classic or distinct".
std::string SettingValues(Setting setting);
// The key of the file ("volume").
std::string_view SettingKey(Setting setting);

// A value for this run only, from the command line: it wins over the file, which keeps its own.
// May come before SettingsLoad.
void SettingOverride(Setting setting, int value);

// Reads the file, once, before the first SettingValue. A missing file means the defaults. An
// unreadable or damaged file (not text, larger than 64 KiB) or anything but a plain file (a
// named pipe, a device: refused at once, never waited on) is reported in one line on stderr and
// never written: the defaults stand in and changes last for this run. Lines the file cannot use
// are reported in one line and skipped. The start never fails because of the file.
void SettingsLoad();
// The value in effect: the command line's, else the file's, else the default.
int SettingValue(Setting setting);
// The player changed a setting: in effect at once, and the file is written again (the new file
// replaces the old one whole, or not at all). A file that cannot be written is reported once, in
// one line on stderr; the change then lasts for this run.
void SettingChange(Setting setting, int value);

// The file's text as a change writes it: text with the lines of each setting s with changed[s]
// saying values[s] instead, and those it lacks added, each line keeping its own line end (an
// added one takes the first line's) and a byte-order mark kept. An empty text becomes a file
// that says what it holds. False when text is from a newer version, which is never written.
bool ComposeSettingsText(std::string_view text, const int* values, const bool* changed, std::string& composed);

// Where the file is ("" when there is no place for it); after SettingsLoad.
const std::string& SettingsPath();
// Everything back to its start value: no file read, no overrides (tests).
void ResetSettings();
