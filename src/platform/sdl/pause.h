// Pausing the desktop game: the tick, the delays and the speaker stand still, keys typed are
// dropped, and the window shows that the game is paused over the picture, until it goes on.
#pragma once
#include <chrono>

// Pauses at once (with a window only): holds the tick and the speaker and shows the note.
// Does nothing while paused, nor in an online match.
void PauseBegin();
// Goes on where the pause began: the tick, the speaker and the time left of a delay as they were.
void PauseEnd();
void PauseToggle();
bool PauseActive();
// The time the game has stood paused since the program started, all pauses together; a delay
// ends that much later.
std::chrono::steady_clock::duration PausedTotal();
// The steady clock less the time paused, in milliseconds: the real clock of a recording or a
// replay, standing still while the game is paused.
double UnpausedNowMs();
// Pause when the window loses the keyboard (--pause-on-focus-loss).
void PauseSetOnFocusLoss(bool on);
bool PauseOnFocusLoss();
