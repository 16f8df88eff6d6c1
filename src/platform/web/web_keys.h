// The page's key presses into the key queue, through the key table the desktop uses too.
#pragma once

// Takes every key press the page has queued since the last call.
void KeysTake();
