// The ball sprite rearranged for the rasterizer: each column padded with zeros to 32 rows, the
// rows of a 256-bit window from row 0, and as 16-bit keys for 128-bit vectors of 8 rows.
#pragma once
#include <cstdint>

#include "state/game_state.h"

// The rows of a column in bytes: a 256-bit window's.
constexpr int SpriteColumnRows = 32;
// The rows of 16-bit keys in one 128-bit vector, and room for the vectors that cover 24 rows.
constexpr int KeyRows = 8;
constexpr int KeyColumnRows = 24;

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
  // Relief + RaisedBy at the opaque entries (at most 255), 0 elsewhere: a ball's depths are then
  // one unsigned saturating subtraction of RaisedBy - Zb, which leaves the transparent entries 0.
  alignas(16) uint8_t Raised[SpriteSide][SpriteColumnRows];
  uint8_t RaisedBy;  // 255 - MaxRelief
  uint8_t MaxShade;  // the greatest shade of an opaque entry (0 when none)
  // Raised << 8 | Shade at the opaque entries, 0 elsewhere, for the 16-bit keys of view_columns.h;
  // KeyVectors vectors of KeyRows rows cover every column's entries from its row 0.
  alignas(16) uint16_t RaisedKeys[SpriteSide][KeyColumnRows];
  int16_t KeyVectors;  // ceil(Side / KeyRows)
};

// The columns of the sprite as BallShade, BallDepth and BallRadius stand now; rebuilt only when
// one of them has changed since the last call.
const SpriteColumns& CurrentSpriteColumns();
// Forgets the columns built so far: the next CurrentSpriteColumns builds them afresh.
void ResetSpriteColumns();
