// The web back end: the game in a page, on the browser's canvas, keys, gamepads, Web Audio and clock.
#pragma once
#include <cstdint>

// Registers the back end (the page object must have been handed to the module).
void StartWebBackend();
// Tells the page the players' colours as the screen shows them, from their 6-bit DAC levels
// (red, green, blue each): its furniture wears them.
void ShowPlayerColoursOnPage(const uint8_t player1[3], const uint8_t player2[3]);
