// The web back end: the game in a page, on the browser's canvas, keys, gamepads, Web Audio and clock.
#pragma once

// Registers the back end (the page object must have been handed to the module).
void StartWebBackend();
