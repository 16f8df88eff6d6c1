// The page's key presses into the key queue, through the key table the desktop uses too.
#pragma once

// Takes every key press the page has queued since the last call.
void KeysTake();

extern "C" {
// The page asks these as a key goes down, before it queues it (packed as PackedKey says), and
// while the program waits: neither suspends the module. The window key the press is
// (WindowKeyOfUsage for the page, the key's typed character as its marking), as its number.
int zolt_page_window_key(int packed);
// 1 when the press is the break (Ctrl+C, Ctrl+Pause), which goes on while the game is paused.
int zolt_page_key_breaks(int packed);
}
