// The built-in 8 x 8 font: printable ASCII 32..126 in the classic PC style.
#pragma once
#include <cstdint>

// Eight rows, top first; in each row the most significant bit is the leftmost pixel.
// Characters outside 32..126 give a blank cell.
const uint8_t* FontGlyph(uint8_t character);
