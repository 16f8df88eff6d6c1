// The start of a round: empty list, start frames, first frame, scoreboard and countdown.
#pragma once

void StartRound();
