// Keeping a game played in the window as a key script (--record), and playing one back in the
// window (--replay), both on the paced virtual clock (paced_clock.h).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// From the command line, before the back end starts.
void SetRecordingPath(std::string_view path);
void SetRecordingOverwrite(bool overwrite);
void SetReplayPath(std::string_view path);

// Before the back end starts: creates the recording and writes its first line, or reads the whole
// replay; then starts the paced clock for either. False with one line in error (no program
// name) when the recording cannot be made or the replay cannot be read, is not a valid script
// or holds no keys. A replay of a recording cut off stops where it ends (PacedClockEndAt).
bool StartRecordingOrReplay(std::string& error);
bool Replaying();
// The choices of the run a replay was recorded in ("#!" lines): options for the program to take.
const std::vector<std::string>& ReplayRunOptions();
// The choices of this run that change the game, as options ("--colours distinct --computer 2"):
// a "#!" line of the recording, so that a replay makes the same choices. Before the first key.
void RecordRunOptions(const std::string& options);

// The game took a key from the queue (ReadKey): a line at the virtual time now. Each line reaches
// the file whole or not at all: a write that fails is cut back to the last whole line, said in
// one line on stderr, and the game goes on unrecorded. A file replaced by --force is replaced
// at the first key line, the new recording written beside it until then.
void RecordKeyTaken(uint8_t code, bool extended);
// Called often while the game runs: a time mark when a second has passed since the last line,
// so that a recording cut off anywhere replays up to its last whole line and stops there.
void RecordTimeMark();
// A screenshot was saved: a comment line with its virtual time, for a scripted picture of it.
void RecordScreenshot(const std::string& path);
// The game ends with status: a break (255) becomes the script's last key, so that a replay ends
// at the same point; then "#@ end" says the recording is whole, and the file is closed. A game
// that ends before its first key leaves no new file and an old one as it was.
void FinishRecording(int status);
