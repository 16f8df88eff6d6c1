// Every game on the page is recorded on the paced virtual clock, a line at a time into the page,
// which offers the recording for download once the game has ended; or it replays a key script
// the player gave the page, exactly as zolt2-script plays it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Starts the virtual clock for a recording; the page's clock paces it.
void PageRecordingReset();
// Takes the script the page holds (a file the player dropped or chose) and replays it. False,
// with one line in error, when the page holds none or it is not a valid script.
bool PageReplayStart(std::string& error);
bool PageReplays();
// The choices of the run the replay was recorded in ("#!" lines), as options.
const std::vector<std::string>& PageReplayRunOptions();
// The recording's first lines: the header and the run's choices as options ("#!" line, none if
// empty). Nothing while replaying.
void PageRecordingBegin(const std::string& run_options);
// The game took a key from the queue (the KeyTaken hook).
void PageRecordKey(uint8_t code, bool extended);
// The game ends with status: a break (255) is the script's last key.
void PageRecordingEnd(int status);
