// The players' colours: chosen by the program before the game starts, and changed on the setup
// screen with a key of its own.
#pragma once
#include <cstdint>

#include "render/palette.h"

// The setup screen's colour key, F2: no game key, so using it changes nothing else.
constexpr uint8_t ColourKeyScan = 60;

// The colours the game starts with (the programs' options and settings); before SetupScreen.
void ChooseColours(PlayerColours colours);
// Told of every change the player makes on the setup screen (the desktop program keeps it).
using ColoursChangedHook = void (*)(PlayerColours colours);
void SetColoursChangedHook(ColoursChangedHook hook);

// On the setup screen, after the palette is loaded: when scan is the colour key, switches the
// players' colours, loads them and shows the choice in the dot lettering; false for any other key.
bool ActOnColourKey(uint8_t scan);
// No hook (the colours themselves are reset with the palette).
void ResetColourChoice();
