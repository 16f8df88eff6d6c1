// The ball sprite rearranged for the rasterizer: each column padded with zeros to 40 rows, so
// that a window of 16 rows may start at any of its 24.
#pragma once
#include <cstdint>

#include "state/game_state.h"

constexpr int SpriteWindowRows = 16;
// Room for a window starting at any row of the 24.
constexpr int SpriteColumnRows = 40;

// The top-left 2 * BallRadius square of BallShade and BallDepth, column by column, with every
// entry outside that square or transparent set to shade 0 and relief 0.
struct SpriteColumns {
  int16_t Side;  // 2 * BallRadius
  // The box of the opaque entries, sprite columns and rows [First, End); empty when none.
  int16_t FirstColumn, EndColumn, FirstRow, EndRow;
  // The least and greatest relief of an opaque entry (0 and 0 when none).
  uint8_t MinRelief, MaxRelief;
  alignas(16) uint8_t Shade[SpriteSide][SpriteColumnRows];
  alignas(16) uint8_t Relief[SpriteSide][SpriteColumnRows];
  // 255 at the opaque entries, 0 elsewhere.
  alignas(16) uint8_t Opaque[SpriteSide][SpriteColumnRows];
  // Relief + RaisedBy at the opaque entries (at most 255), 0 elsewhere: a ball's depths are then
  // one unsigned saturating subtraction of RaisedBy - Zb, which leaves the transparent entries 0.
  alignas(16) uint8_t Raised[SpriteSide][SpriteColumnRows];
  uint8_t RaisedBy;  // 255 - MaxRelief
  // The rows of each column drawn 16 at a time: WindowCount windows (0..2) starting at the rows
  // WindowTop, together covering the column's opaque entries and never reaching below row
  // max(Side, 16).
  uint8_t WindowCount[SpriteSide];
  uint8_t WindowTop[SpriteSide][2];
};

// The columns of the sprite as BallShade, BallDepth and BallRadius stand now; rebuilt only when
// one of them has changed since the last call.
const SpriteColumns& CurrentSpriteColumns();
// Forgets the columns built so far: the next CurrentSpriteColumns builds them afresh.
void ResetSpriteColumns();
