// The start of a round: empty list, start frames, first frame, scoreboard and countdown.
#pragma once

// Needs the match parameters, both scores and BigDot. Empties the ball list, clears the screen
// and drops every queued key, puts both players on their start frames heading up their views
// (Motion one step, no warp requests), leaves CrashState Playing, draws both views and the
// scoreboard, and counts down four lights with a click each. When a score has passed 98 the
// scoreboard sets CrashState to MatchOver instead. Keys typed from the countdown on stay queued.
void StartRound();
