// Large lettering: text written in the 8 x 8 font into the scratch strip (rows 0..8) in
// colour 255, read back, and stamped as shaded dots at 2x or 14x.
#pragma once
#include <cstdint>
#include <string_view>

extern uint8_t BigDot[200];   // 14 x 14 image block
extern uint8_t SmallDot[8];   // 2 x 2 image block

enum class ScanOrder { RowByRow, ColumnByColumn };

// Builds BigDot and then SmallDot.
void BuildDots();
// For every pixel of columns 0..last_column and rows 0..last_row that is exactly colour 255,
// puts dot with its top-left at (origin_x + pitch * x, origin_y + pitch * y).
void MagnifyStrip(int16_t last_column, int16_t last_row, int16_t pitch, int16_t origin_x,
                  int16_t origin_y, const uint8_t* dot, ScanOrder order);
// Text at twice the font's size with its top-left at (x, y). Leaves colour 255, fill solid 0.
void DrawDotText(int16_t x, int16_t y, std::string_view text);
// BigDot and SmallDot back to their start value, all 0 (BuildDots makes them again).
void ResetLettering();
