// The lines of a recording: a key script as the game took its keys, written while it is played
// (by the window to a file, by the page into the download it offers).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The first line: "# zolt2 VERSION, recorded DATE UTC; play it again HOW".
std::string RecordingHeaderLine(std::string_view version, std::string_view how_to_replay);
// The key the game took at time_us, as zolt2-script types it.
std::string RecordedKeyLine(int64_t time_us, uint8_t code, bool extended);
// The game was ended at time_us (closed, a signal or a break): the script's last key, so that a
// replay ends at the same point.
std::string RecordedBreakLine(int64_t time_us);
// A comment naming a screenshot and the --shot time of its picture, the game having drawn
// everything up to now_us.
std::string RecordedScreenshotLine(std::string_view name, int64_t now_us);
