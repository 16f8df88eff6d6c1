// The page following an online match: the match's keys and horizon, from the server through the
// page's connection, move its paced clock as a replay's keys do, and hold it before the horizon.
#pragma once

// Starts the paced clock as a replay of the match's keys, none yet, gated by the horizon.
void PageOnlineStart();
// Whether the run follows an online match.
bool PageOnlineActive();
