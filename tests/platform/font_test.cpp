// The built-in font: every printable character drawn, the cell's spacing kept, glyphs distinct.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font8x8.h"

namespace {

std::vector<uint8_t> GlyphRows(int character) {
  const uint8_t* glyph = FontGlyph(static_cast<uint8_t>(character));
  return {glyph, glyph + 8};
}

bool Blank(int character) {
  for (uint8_t row : GlyphRows(character))
    if (row != 0) return false;
  return true;
}

std::string Name(int character) { return std::string("'") + static_cast<char>(character) + "'"; }

TEST(Font, SpaceAndCharactersOutsidePrintableAsciiAreBlank) {
  for (int character : {0, 31, 32, 127, 128, 200, 255}) EXPECT_TRUE(Blank(character)) << character;
}

TEST(Font, EveryPrintableCharacterIsDrawnAndAllDiffer) {
  std::set<std::vector<uint8_t>> seen;
  for (int character = 33; character <= 126; ++character) {
    EXPECT_FALSE(Blank(character)) << Name(character);
    EXPECT_TRUE(seen.insert(GlyphRows(character)).second) << Name(character) << " repeats a glyph";
  }
}

TEST(Font, ColumnSevenIsTheGapBetweenCharacters) {
  for (int character = 32; character <= 126; ++character)
    for (uint8_t row : GlyphRows(character)) EXPECT_EQ(row & 1, 0) << Name(character);
}

TEST(Font, OnlyDescendersReachTheBottomRow) {
  const std::string_view descenders = "gjpqy_";
  for (int character = 32; character <= 126; ++character) {
    if (descenders.find(static_cast<char>(character)) != std::string_view::npos) continue;
    EXPECT_EQ(GlyphRows(character)[7], 0) << Name(character);
  }
  for (char character : descenders) EXPECT_NE(GlyphRows(character)[7], 0) << Name(character);
}

// The large lettering magnifies capitals and digits 14 times: a stroke one pixel wide would
// show as a thin sliver among bold ones. M and W have a one-pixel middle vertex by design.
TEST(Font, CapitalsAndDigitsHaveNoOnePixelWideStrokes) {
  for (char character : std::string_view("ABCDEFGHIJKLNOPQRSTUXYZ0123456789")) {
    for (uint8_t row : GlyphRows(character)) {
      for (int column = 0; column < 8; ++column) {
        const bool lit = (row >> (7 - column) & 1) != 0;
        const bool left = column > 0 && (row >> (8 - column) & 1) != 0;
        const bool right = column < 7 && (row >> (6 - column) & 1) != 0;
        EXPECT_FALSE(lit && !left && !right) << Name(character) << " column " << column;
      }
    }
  }
}

}  // namespace
