// The built-in 8 x 8 font, drawn here as a picture sheet and encoded into bit rows at compile time.
#include "platform/font8x8.h"

#include <array>
#include <cstddef>

namespace {

// Supplies the bit patterns that text drawing reads, one 8-byte glyph per character. The constants
// fix the range of characters and the shape of the sheet, a table of strings grouped in blocks.
// EncodeSheet walks the blocks, checks the layout and packs the pixels into Glyphs while
// compiling, so a running program does no decoding and has no setup call to make first. FontGlyph
// then only turns a character code into an index into that table, or hands out the blank glyph
// when the code lies outside the range.
constexpr int FirstCharacter = 32;
// Both ends of the range are inclusive. Moving either one changes the counts below, and the sheet
// has to change with it: with 127 here the last block would need eight glyphs a row instead of
// seven, and compilation would stop at the length check.
constexpr int LastCharacter = 126;
// 126 - 32 + 1 = 95 glyphs, at indexes 0 to 94.
constexpr int GlyphCount = LastCharacter - FirstCharacter + 1;
constexpr int GlyphsPerBlock = 8;
// Rounds up, so that a last block that is only partly filled still counts: (95 + 7) / 8 = 12,
// where plain division would give 11 and leave no room for the characters from 'x' on.
constexpr int BlockCount = (GlyphCount + GlyphsPerBlock - 1) / GlyphsPerBlock;

using Glyph = std::array<uint8_t, 8>;

// The sheet: block b holds characters 32 + 8b .. 32 + 8b + 7 side by side, one string per pixel
// row, glyphs separated by one space; 'X' is a lit pixel. Strokes are two pixels wide, column 7
// stays blank as the gap between characters, and only descenders reach row 7.
constexpr const char* Sheet[BlockCount][8] = {
    // space ! " # $ % & '
    {"........ ..XX.... .XX.XX.. .XX.XX.. ..XX.... XX...X.. .XXX.... ..XX....",
     "........ ..XX.... .XX.XX.. XXXXXXX. XXXXXX.. XX..XX.. XX.XX... ..XX....",
     "........ ..XX.... .X..X... .XX.XX.. XX...... ...XX... XX.XX... ..XX....",
     "........ ..XX.... ........ .XX.XX.. XXXXXX.. ..XX.... .XXX..X. ........",
     "........ ..XX.... ........ XXXXXXX. ....XX.. .XX..... XX.XXXX. ........",
     "........ ........ ........ .XX.XX.. XXXXXX.. XX..XX.. XX..XX.. ........",
     "........ ..XX.... ........ ........ ..XX.... X...XX.. .XXX.XX. ........",
     "........ ........ ........ ........ ........ ........ ........ ........"},
    // ( ) * + , - . /
    {"...XX... .XX..... ........ ........ ........ ........ ........ ....XX..",
     "..XX.... ..XX.... .XX.XX.. ..XX.... ........ ........ ........ ....XX..",
     "..XX.... ..XX.... ..XXX... ..XX.... ........ ........ ........ ...XX...",
     "..XX.... ..XX.... XXXXXXX. XXXXXX.. ........ XXXXXX.. ........ ..XX....",
     "..XX.... ..XX.... ..XXX... ..XX.... ..XX.... ........ ........ .XX.....",
     "..XX.... ..XX.... .XX.XX.. ..XX.... ..XX.... ........ ..XX.... XX......",
     "...XX... .XX..... ........ ........ .XX..... ........ ..XX.... XX......",
     "........ ........ ........ ........ ........ ........ ........ ........"},
    // 0 1 2 3 4 5 6 7
    {".XXXX... .XXX.... XXXXX... XXXXX... XX..XX.. XXXXXX.. .XXXX... XXXXXX..",
     "XX..XX.. XXXX.... ....XX.. ....XX.. XX..XX.. XX...... XX...... ....XX..",
     "XX..XX.. ..XX.... ....XX.. ....XX.. XX..XX.. XX...... XX...... ...XX...",
     "XX..XX.. ..XX.... .XXXX... ..XXX... XXXXXX.. XXXXX... XXXXX... ...XX...",
     "XX..XX.. ..XX.... XX...... ....XX.. ....XX.. ....XX.. XX..XX.. ..XX....",
     "XX..XX.. ..XX.... XX...... ....XX.. ....XX.. ....XX.. XX..XX.. ..XX....",
     ".XXXX... XXXXXX.. XXXXXX.. XXXXX... ....XX.. XXXXX... .XXXX... ..XX....",
     "........ ........ ........ ........ ........ ........ ........ ........"},
    // 8 9 : ; < = > ?
    {".XXXX... .XXXX... ........ ........ ....XX.. ........ XX...... XXXXX...",
     "XX..XX.. XX..XX.. ..XX.... ..XX.... ...XX... ........ .XX..... ....XX..",
     ".XXXX... XX..XX.. ..XX.... ..XX.... ..XX.... XXXXXX.. ..XX.... ....XX..",
     "XX..XX.. .XXXXX.. ........ ........ .XX..... ........ ...XX... ..XXX...",
     "XX..XX.. ....XX.. ..XX.... ..XX.... ..XX.... XXXXXX.. ..XX.... ..XX....",
     "XX..XX.. ....XX.. ..XX.... ..XX.... ...XX... ........ .XX..... ........",
     ".XXXX... .XXXX... ........ .XX..... ....XX.. ........ XX...... ..XX....",
     "........ ........ ........ ........ ........ ........ ........ ........"},
    // @ A B C D E F G
    {".XXXXX.. .XXXX... XXXXX... .XXXXX.. XXXXX... XXXXXX.. XXXXXX.. .XXXXX..",
     "XX...XX. XX..XX.. XX..XX.. XX...... XX..XX.. XX...... XX...... XX......",
     "XX.XXXX. XX..XX.. XX..XX.. XX...... XX..XX.. XX...... XX...... XX......",
     "XX.X.XX. XXXXXX.. XXXXX... XX...... XX..XX.. XXXXX... XXXXX... XX.XXX..",
     "XX.XXXX. XX..XX.. XX..XX.. XX...... XX..XX.. XX...... XX...... XX..XX..",
     "XX...... XX..XX.. XX..XX.. XX...... XX..XX.. XX...... XX...... XX..XX..",
     ".XXXXX.. XX..XX.. XXXXX... .XXXXX.. XXXXX... XXXXXX.. XX...... .XXXXX..",
     "........ ........ ........ ........ ........ ........ ........ ........"},
    // H I J K L M N O
    {"XX..XX.. XXXXXX.. ....XX.. XX..XX.. XX...... XX...XX. XX..XX.. .XXXXX..",
     "XX..XX.. ..XX.... ....XX.. XX.XX... XX...... XXX.XXX. XXX.XX.. XX...XX.",
     "XX..XX.. ..XX.... ....XX.. XXXX.... XX...... XXXXXXX. XXXXXX.. XX...XX.",
     "XXXXXX.. ..XX.... ....XX.. XXX..... XX...... XX.X.XX. XX.XXX.. XX...XX.",
     "XX..XX.. ..XX.... XX..XX.. XXXX.... XX...... XX...XX. XX..XX.. XX...XX.",
     "XX..XX.. ..XX.... XX..XX.. XX.XX... XX...... XX...XX. XX..XX.. XX...XX.",
     "XX..XX.. XXXXXX.. .XXXX... XX..XX.. XXXXXX.. XX...XX. XX..XX.. .XXXXX..",
     "........ ........ ........ ........ ........ ........ ........ ........"},
    // P Q R S T U V W
    {"XXXXX... .XXXXX.. XXXXX... .XXXXX.. XXXXXX.. XX..XX.. XX...XX. XX...XX.",
     "XX..XX.. XX...XX. XX..XX.. XX...... ..XX.... XX..XX.. XX...XX. XX...XX.",
     "XX..XX.. XX...XX. XX..XX.. XX...... ..XX.... XX..XX.. XX...XX. XX...XX.",
     "XXXXX... XX...XX. XXXXX... .XXXX... ..XX.... XX..XX.. XX...XX. XX.X.XX.",
     "XX...... XX.XXXX. XXXX.... ....XX.. ..XX.... XX..XX.. .XX.XX.. XX.X.XX.",
     "XX...... XX..XX.. XX.XX... ....XX.. ..XX.... XX..XX.. ..XXX... XXXXXXX.",
     "XX...... .XXX.XX. XX..XX.. XXXXX... ..XX.... .XXXX... ...X.... .XX.XX..",
     "........ ........ ........ ........ ........ ........ ........ ........"},
    // X Y Z [ \ ] ^ _
    {"XX...XX. XX..XX.. XXXXXX.. XXXX.... XX...... ..XXXX.. ..XX.... ........",
     "XX...XX. XX..XX.. ....XX.. XX...... XX...... ....XX.. .XXXX... ........",
     ".XX.XX.. .XXXX... ...XX... XX...... .XX..... ....XX.. XX..XX.. ........",
     "..XXX... ..XX.... ..XX.... XX...... ..XX.... ....XX.. ........ ........",
     ".XX.XX.. ..XX.... .XX..... XX...... ...XX... ....XX.. ........ ........",
     "XX...XX. ..XX.... XX...... XX...... ....XX.. ....XX.. ........ ........",
     "XX...XX. ..XX.... XXXXXX.. XXXX.... ....XX.. ..XXXX.. ........ ........",
     "........ ........ ........ ........ ........ ........ ........ XXXXXXX."},
    // ` a b c d e f g
    {".XX..... ........ XX...... ........ ....XX.. ........ ...XXX.. ........",
     "..XX.... ........ XX...... ........ ....XX.. ........ ..XX.... ........",
     "...XX... XXXXX... XXXXX... .XXXXX.. .XXXXX.. .XXXX... ..XX.... .XXXXX..",
     "........ ....XX.. XX..XX.. XX...... XX..XX.. XX..XX.. XXXXXX.. XX..XX..",
     "........ .XXXXX.. XX..XX.. XX...... XX..XX.. XXXXX... ..XX.... XX..XX..",
     "........ XX..XX.. XX..XX.. XX...... XX..XX.. XX...... ..XX.... .XXXXX..",
     "........ .XXXXX.. XXXXX... .XXXXX.. .XXXXX.. .XXXXX.. ..XX.... ....XX..",
     "........ ........ ........ ........ ........ ........ ........ .XXXX..."},
    // h i j k l m n o
    {"XX...... ..XX.... ....XX.. XX...... XXX..... ........ ........ ........",
     "XX...... ........ ........ XX...... .XX..... ........ ........ ........",
     "XXXXX... XXXX.... ..XXXX.. XX..XX.. .XX..... XXXXXX.. XX.XX... .XXXXX..",
     "XX..XX.. ..XX.... ....XX.. XX.XX... .XX..... XX.X.XX. XXX.XX.. XX...XX.",
     "XX..XX.. ..XX.... ....XX.. XXXX.... .XX..... XX.X.XX. XX..XX.. XX...XX.",
     "XX..XX.. ..XX.... ....XX.. XX.XX... .XX..... XX.X.XX. XX..XX.. XX...XX.",
     "XX..XX.. XXXXXX.. XX..XX.. XX..XX.. ..XXX... XX.X.XX. XX..XX.. .XXXXX..",
     "........ ........ .XXXX... ........ ........ ........ ........ ........"},
    // p q r s t u v w
    {"........ ........ ........ ........ ..XX.... ........ ........ ........",
     "........ ........ ........ ........ ..XX.... ........ ........ ........",
     "XXXXX... .XXXXX.. XX.XXX.. XXXXXX.. XXXXXX.. XX..XX.. XX...XX. XX...XX.",
     "XX..XX.. XX..XX.. XXX..... XX...... ..XX.... XX..XX.. XX...XX. XX.X.XX.",
     "XX..XX.. XX..XX.. XX...... XXXXXX.. ..XX.... XX..XX.. .XX.XX.. XX.X.XX.",
     "XXXXX... .XXXXX.. XX...... ....XX.. ..XX.XX. XX..XX.. .XX.XX.. XXXXXXX.",
     "XX...... ....XX.. XX...... XXXXXX.. ...XXX.. .XXXXX.. ..XXX... .XX.XX..",
     "XX...... ....XX.. ........ ........ ........ ........ ........ ........"},
    // x y z { | } ~
    {"........ ........ ........ ...XXX.. ..XX.... XXX..... ........",
     "........ ........ ........ ..XX.... ..XX.... ..XX.... .XX...X.",
     "XX..XX.. XX...XX. XXXXXX.. ..XX.... ..XX.... ..XX.... XXXX.XX.",
     ".XXXX... .XX.XX.. ...XX... .XX..... ..XX.... ...XX... X..XXX..",
     "..XX.... .XX.XX.. ..XX.... ..XX.... ..XX.... ..XX.... ........",
     ".XXXX... ..XXX... .XX..... ..XX.... ..XX.... ..XX.... ........",
     "XX..XX.. ..XX.... XXXXXX.. ...XXX.. ..XX.... XXX..... ........",
     "........ XXX..... ........ ........ ........ ........ ........"},
};

// Turns the sheet into bit rows, most significant bit leftmost. A malformed sheet (wrong length,
// a stray character, a missing separator) stops the compilation at the throw.
constexpr std::array<Glyph, GlyphCount> EncodeSheet() {
  // Starts as all zeros; the loops below then overwrite each row of each glyph, since the blocks
  // together cover indexes 0 to 94 once.
  std::array<Glyph, GlyphCount> glyphs{};
  for (int block = 0; block < BlockCount; ++block) {
    // Index of the block's leftmost glyph, counted from FirstCharacter: block 4 starts at 32,
    // which is character 64, '@'.
    const int first = block * GlyphsPerBlock;
    // Eight glyphs, except in the last block: there first is 88, and 95 - 88 leaves 7. Without
    // this limit the last block would be read past the ends of its strings and written past the
    // end of glyphs.
    const int count = GlyphCount - first < GlyphsPerBlock ? GlyphCount - first : GlyphsPerBlock;
    for (int row = 0; row < 8; ++row) {
      const char* line = Sheet[block][row];
      // Counts up to the terminator. A row left out of the sheet would be a null pointer here, and
      // reading through it is not allowed in a constant expression, so that also stops the
      // compilation.
      std::size_t length = 0;
      while (line[length] != '\0') ++length;
      // Each glyph takes 8 pixels and a separator, and the last one has no separator: 8 * 9 - 1 =
      // 71 characters in a full block, 7 * 9 - 1 = 62 in the last. This has to come before the
      // pixels are read, because it is what keeps the indexes below inside the string.
      if (length != static_cast<std::size_t>(count * 9 - 1)) throw "sheet row of the wrong length";
      for (int g = 0; g < count; ++g) {
        // Starts afresh for each glyph row; the eight shifts below then fill exactly one byte.
        uint8_t bits = 0;
        for (int column = 0; column < 8; ++column) {
          const char pixel = line[g * 9 + column];
          if (pixel != '.' && pixel != 'X') throw "sheet pixel neither '.' nor 'X'";
          // Shifting before adding the new pixel moves the earlier ones left, so column 0 ends in
          // bit 7. The top row of 'A', ".XXXX...", becomes 01111000, or 0x78. OutTextXY depends on
          // this order when it tests 0x80 >> col.
          bits = static_cast<uint8_t>(bits << 1 | (pixel == 'X' ? 1 : 0));
        }
        // The last glyph of a row is followed by the string's terminator, not a space, so it is
        // left out of the check.
        if (g + 1 < count && line[g * 9 + 8] != ' ') throw "glyphs not separated by one space";
        // The sheet runs row by row across a block, while the table is stored glyph by glyph, so
        // one string supplies the same row of up to eight glyphs. 'A' is glyph 1 of block 4 and
        // lands at index 33, which is 65 - 32.
        glyphs[static_cast<std::size_t>(first + g)][static_cast<std::size_t>(row)] = bits;
      }
    }
  }
  return glyphs;
}

// Being constexpr forces EncodeSheet to run during compilation, which is what turns its throws
// into compile errors. As a plain const the table could be filled at program start instead, and a
// bad sheet would throw there.
constexpr std::array<Glyph, GlyphCount> Glyphs = EncodeSheet();
// All eight rows are zero, so OutTextXY lights no pixel for it and what was already on the surface
// shows through.
constexpr Glyph BlankGlyph{};

}  // namespace

// The pointer is never null and leads to eight bytes that last as long as the program, so callers
// may read rows 0 to 7 without a check and must not free it.
const uint8_t* FontGlyph(uint8_t character) {
  // The range test has to come before the subtraction below: code 31 would give -1, which becomes
  // a huge index as std::size_t. Bytes 127 to 255 end here too.
  if (character < FirstCharacter || character > LastCharacter) return BlankGlyph.data();
  return Glyphs[static_cast<std::size_t>(character - FirstCharacter)].data();
}
