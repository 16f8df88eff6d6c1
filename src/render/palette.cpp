// The colour table: background grey, the arena gradient and five banks of ball shades.
#include "render/palette.h"

#include <cstring>

#include "platform/console.h"
#include "platform/graphics.h"

uint8_t Palette[256][3];

namespace {

// One bank's shades at step k = 0: bright red, green, blue, then dim red, green, blue. The bright
// shades darken by 2 per step, the dim ones by 1.
struct BankShades {
  uint8_t Bright[3];
  uint8_t Dim[3];
};

constexpr BankShades Banks[5] = {
    {{63, 24, 24}, {32, 20, 40}},  // player 1, red
    {{24, 63, 24}, {20, 32, 40}},  // player 2, green
    {{63, 63, 24}, {32, 32, 40}},  // yellow, loaded but never given to a ball
    {{63, 46, 24}, {32, 28, 40}},  // orange, loaded but never given to a ball
    {{16, 16, 16}, {12, 12, 35}},  // wreck, dark grey
};

// The players' banks in the distinct colours. Orange and sky blue differ in the red-green and the
// blue-yellow opponent channels and in lightness, so that each common deficiency, which loses
// one channel, keeps another. The dim shades are darker and greyer, as seen through the arena's
// shell, but not its blue: a blue ball behind the shell must not vanish into it.
constexpr BankShades DistinctPlayerBanks[2] = {
    {{63, 40, 14}, {44, 30, 28}},  // player 1, orange
    {{14, 40, 63}, {19, 30, 40}},  // player 2, sky blue
};

PlayerColours ChosenColours = PlayerColours::Classic;

constexpr uint8_t BackgroundGrey = 36;
constexpr uint8_t FillValue = 64;
constexpr int FadeSteps = 37;
constexpr uint16_t FadeStepDelayMs = 40;

uint8_t Darker(uint8_t level, int steps) { return static_cast<uint8_t>(level - steps); }

const BankShades& BankOf(PlayerColours colours, int b) {
  return colours == PlayerColours::Distinct && b < 2 ? DistinctPlayerBanks[b] : Banks[b];
}

}  // namespace

void SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  Palette[index][0] = red;
  Palette[index][1] = green;
  Palette[index][2] = blue;
}

void FillPalette() {
  // 64 is one above the 6-bit maximum; these entries are never drawn.
  for (int i = 0; i < 256; ++i) SetPaletteEntry(static_cast<uint8_t>(i), FillValue, FillValue, FillValue);
}

void SetBasePaletteEntries() {
  SetPaletteEntry(0, BackgroundGrey, BackgroundGrey, BackgroundGrey);
  // The lettering's scratch ink, the same grey as the background so that it never shows.
  SetPaletteEntry(255, BackgroundGrey, BackgroundGrey, BackgroundGrey);
  for (int i = 1; i <= 31; ++i) {
    const auto level = static_cast<uint8_t>(22 - i / 2);
    SetPaletteEntry(static_cast<uint8_t>(i), level, level, 42);
  }
}

void FadeInBackground() {
  for (int i = 0; i < FadeSteps; ++i) {
    const auto level = static_cast<uint8_t>(i);
    SetDacRegister(0, level, level, level);
    Delay(FadeStepDelayMs);
  }
}

void SetBankPaletteEntries() {
  for (int b = 0; b < 5; ++b) {
    const BankShades& bank = BankOf(ChosenColours, b);
    for (int k = 0; k < 8; ++k) {
      const auto bright = static_cast<uint8_t>(32 + 16 * b + k);
      SetPaletteEntry(bright, Darker(bank.Bright[0], 2 * k), Darker(bank.Bright[1], 2 * k), Darker(bank.Bright[2], 2 * k));
      SetPaletteEntry(static_cast<uint8_t>(bright + 8), Darker(bank.Dim[0], k), Darker(bank.Dim[1], k),
                      Darker(bank.Dim[2], k));
    }
  }
}

void UploadPalette() { LoadDacTable(&Palette[0][0]); }

void ResetPalette() {
  std::memset(Palette, 0, sizeof Palette);
  ChosenColours = PlayerColours::Classic;
}

void SetPlayerColours(PlayerColours colours) { ChosenColours = colours; }

PlayerColours GetPlayerColours() { return ChosenColours; }

PlayerShade PlayerBrightShade(PlayerColours colours, int player) {
  const uint8_t* bright = BankOf(colours, player).Bright;
  return {bright[0], bright[1], bright[2]};
}
