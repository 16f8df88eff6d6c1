// The page's key presses into the key queue, through the key table the desktop uses too.
#pragma once

// Takes every key press the page has queued since the last call.
void KeysTake();

extern "C" {
// The page asks these as a key goes down, before it queues it (packed as PackedKey says), and
// while the program waits: neither suspends the module. The window key the press is
// (WindowKeyOfUsage for the page, the key's typed character as its marking), as its number.
int zolt_page_window_key(int packed);
// What the key table makes of the press, as the number of its KeyActionKind, whether it repeats
// or not: the page toggles full screen itself at the press, and lets the break through a pause.
int zolt_page_key_action(int packed);
}
