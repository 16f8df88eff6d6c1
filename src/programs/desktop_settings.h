// The settings that belong to the game itself, passed in by the desktop program.
#pragma once

// Hands the game the players' colours in effect, and keeps every change the player makes to them
// on the setup screen in the settings file. After the back end has read the settings.
void PassSettingsToGame();
