// The ball sprite rearranged for the rasterizer, rebuilt only when the sprite tables change.
#include "render/sprite_columns.h"

#include <algorithm>
#include <cstring>

#include "state/game_state.h"

namespace {

// Holds one rearranged copy of the ball sprite that every caller shares. CurrentSpriteColumns
// compares the radius and both tables with the inputs of the last build, and only on a difference
// runs BuildColumns and records the new inputs. The reference it returns is to that shared copy,
// so a later rebuild or reset changes what earlier callers see.
SpriteColumns Columns;
// The inputs Columns was built from.
int16_t BuiltRadius = -1;
uint8_t BuiltShade[SpriteTableSize];
uint8_t BuiltDepth[SpriteTableSize];

void BuildColumns() {
  // The loops below write opaque entries only, so the zeros of the transparent ones and of the
  // padding come from here.
  std::memset(&Columns, 0, sizeof Columns);
  // The clamp keeps i and j inside the tables, and a negative radius gives an empty sprite.
  const int side = std::clamp(2 * BallRadius, 0, SpriteSide);
  Columns.Side = static_cast<int16_t>(side);
  int first_column = side, end_column = 0, first_row = side, end_row = 0;
  int min_relief = 255, max_relief = 0;
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) {
      const uint8_t shade = BallShade[SpriteSide * i + j];
      if (shade == 0) continue;
      const uint8_t relief = BallDepth[SpriteSide * i + j];
      Columns.Shade[i][j] = shade;
      Columns.Relief[i][j] = relief;
      first_column = std::min(first_column, i);
      end_column = std::max(end_column, i + 1);
      first_row = std::min(first_row, j);
      end_row = std::max(end_row, j + 1);
      min_relief = std::min<int>(min_relief, relief);
      max_relief = std::max<int>(max_relief, relief);
    }
  // With no opaque entry the search's start values (side and 255) would remain.
  if (end_column == 0) first_column = first_row = min_relief = 0;
  Columns.FirstColumn = static_cast<int16_t>(first_column);
  Columns.EndColumn = static_cast<int16_t>(end_column);
  Columns.FirstRow = static_cast<int16_t>(first_row);
  Columns.EndRow = static_cast<int16_t>(end_row);
  Columns.MinRelief = static_cast<uint8_t>(min_relief);
  Columns.MaxRelief = static_cast<uint8_t>(max_relief);
  // Needs the greatest relief of the whole sprite, hence the second pass. With max_relief 12,
  // RaisedBy is 243 and relief 5 is stored as 248; at Zb 100, 248 - (243 - 100) = 105 = 5 + 100.
  Columns.RaisedBy = static_cast<uint8_t>(255 - max_relief);
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j)
      if (Columns.Shade[i][j] != 0) {
        Columns.Raised[i][j] = static_cast<uint8_t>(Columns.Relief[i][j] + Columns.RaisedBy);
        Columns.RaisedKeys[i][j] = static_cast<uint16_t>(Columns.Raised[i][j] << 8 | Columns.Shade[i][j]);
        Columns.MaxShade = std::max(Columns.MaxShade, Columns.Shade[i][j]);
      }
  // Rounds up: side 16 takes 2 vectors, side 18 takes 3.
  Columns.KeyVectors = static_cast<int16_t>((side + KeyRows - 1) / KeyRows);
}

}  // namespace

const SpriteColumns& CurrentSpriteColumns() {
  // Comparing 1152 bytes per redraw is cheap next to drawing, and keeps the sprite builder
  // unaware of this copy.
  if (BallRadius != BuiltRadius || std::memcmp(BuiltShade, BallShade, SpriteTableSize) != 0 ||
      std::memcmp(BuiltDepth, BallDepth, SpriteTableSize) != 0) {
    BuildColumns();
    BuiltRadius = BallRadius;
    std::memcpy(BuiltShade, BallShade, SpriteTableSize);
    std::memcpy(BuiltDepth, BallDepth, SpriteTableSize);
  }
  return Columns;
}

void ResetSpriteColumns() {
  Columns = SpriteColumns{};
  BuiltRadius = -1;
  std::memset(BuiltShade, 0, sizeof BuiltShade);
  std::memset(BuiltDepth, 0, sizeof BuiltDepth);
}
