// The colour table: background grey, the arena gradient and five banks of ball shades.
#pragma once
#include <cstdint>

extern uint8_t Palette[256][3];

// The two players' hues: red and green, as the game always had them, or orange and blue, a pair
// that the common colour vision deficiencies (red-green and blue-yellow) still tell apart. Only
// the players' banks change; their shading, the wreck bank and the arena stay as they are.
enum class PlayerColours : uint8_t { Classic, Distinct };
// Takes effect at the next SetBankPaletteEntries.
void SetPlayerColours(PlayerColours colours);
PlayerColours GetPlayerColours();
// The brightest shade of player's (0 or 1) ball bank in colours, as 6-bit levels (red, green,
// blue): the colour the player is known by, the one SetBankPaletteEntries loads at 32 + 16 * player.
struct PlayerShade {
  uint8_t Red, Green, Blue;
};
PlayerShade PlayerBrightShade(PlayerColours colours, int player);

// Stores a triple in the table only.
void SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
// Every table entry to 64, 64, 64.
void FillPalette();
// Entries 0, 255 and the gradient 1..31.
void SetBasePaletteEntries();
// Register 0 from black to the background grey in 37 steps of 40 ms.
void FadeInBackground();
// The five ball banks, entries 32..111.
void SetBankPaletteEntries();
// All 256 display registers from the table.
void UploadPalette();
// Every table entry back to its start value, 0, 0, 0, and the players' colours to Classic.
void ResetPalette();
