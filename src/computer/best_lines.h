// The look-ahead's memory of its best lines: the move found best at each position it searched,
// named by the line of moves from the decision's start, kept over the depths of one decision and
// into the same player's next decision when the two moves since were the ones it foresaw.
#pragma once
#include <cstdint>

#include "computer/head_motion.h"

// The name of the decision's own position (no move made yet).
constexpr uint64_t StartLine = 1;
// The name of the line one move longer (at most 20 moves long).
inline uint64_t LineAfter(uint64_t line, HeadMove move) {
  return line << 3 | static_cast<uint64_t>(move.Towards) | (move.Warp ? 4u : 0u);
}

// Starts a decision of player with both heads where the game holds them: forgets what is noted,
// but the last decision of player when its chosen move and the reply it found best were the two
// moves played since (the same frames bit for bit, two balls more) and both decisions' lines
// alternate the players (alternate; not so once they are separated, when only the mover moves):
// that one's positions two moves on are then this decision's.
void BeginBestLines(uint8_t player, bool alternate);
// The move noted best at the position after line, at this decision (a shallower depth) or else
// at the decision it carries; false when none is noted.
bool RecallBestMove(uint64_t line, HeadMove& move);
// Notes move as the best at the position after line (a later note replaces it).
void NoteBestMove(uint64_t line, HeadMove move);
// Ends the decision of player, which chose chosen (its head after it, chosen_head, from the game's
// state as it stands): what it foresaw for the two moves to come, when its lines alternate the
// players (alternate). Needs no BeginBestLines when nothing was searched.
void EndBestLines(uint8_t player, HeadMove chosen, const Head& chosen_head, bool alternate);
// The other player's reply that the last decision of player found best to the move it chose;
// false when it noted none (then its next decision starts afresh).
bool ForeseenReply(uint8_t player, HeadMove& reply);
// Nothing noted, for any player.
void ForgetBestLines();
