// The page following an online match: the match's keys and horizon, from the server through the
// page's connection, move its paced clock as a replay's keys do, and hold it before the horizon.
#pragma once
#include <cstdint>

#include "platform/clock/script_key.h"

// Starts the paced clock as a replay of the match's keys, none yet, gated by the horizon; seat
// 1 or 2 is the page's own seat, 0 a watcher's place.
void PageOnlineStart(int seat);
// Takes the match's messages the page holds (at every wait, so that the pace is steered as the
// horizons come, not only when the game stands at the horizon).
void PageOnlineTakeMessages();
// Whether the run follows an online match, in a seat or watching.
bool PageOnlineActive();
// Whether the run takes a seat of an online match: its keys go to the server, not the queue.
bool PageOnlineSeat();
// A key typed at the seat goes to the server, which stamps its time for both peers.
void PageOnlineSendKey(ScriptKeyKind kind, uint8_t code);
// A frame is shown (the frame barrier): its move number and hash go to the server.
void PageOnlineNoteFrame();
// The program ends: the server is told, and a seat's figures (its own keys' delays, stalls and
// round trip) are printed, as every seat prints them.
void PageOnlineEnd();
