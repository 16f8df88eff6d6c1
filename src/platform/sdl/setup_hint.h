// The hint over the first screen: which keys hand a player to the computer, switch the colours
// and show the keys, said in the window's overlay once a player has looked at the setup screen
// for a while without a key, never in the game's picture.
#pragma once
#include <chrono>

// The window opened on the setup screen at now (a replay, whose keys are the recording's, gets
// no hint).
void SetupHintStart(std::chrono::steady_clock::time_point now, bool replay);
// A key was pressed: the hint is no longer wanted, and goes if it shows.
void SetupHintNoteKey();
// Shows the hint when it falls due; when that is (time_point::max() when it never will).
std::chrono::steady_clock::time_point SetupHintPoll(std::chrono::steady_clock::time_point now);
