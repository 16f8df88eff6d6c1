// The thank-you screen and the exit screen.
#pragma once

// Two lines of dot lettering over the last picture, then one key.
void ThankYouScreen();
// Reinstates the saved tick handler, releases the nine buffers, closes graphics, clears the text
// screen and writes the exit text.
void ExitScreen();
