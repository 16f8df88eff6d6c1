// Help over the picture: a keyboard with both players' keys, shown while F1 is held, or from one
// press of F1 to the next.
#pragma once

// Where the help's panel covers the picture, in surface pixels; the rest stays in sight.
constexpr int HelpPanelLeft = 8, HelpPanelTop = 56, HelpPanelWidth = 624, HelpPanelHeight = 352;

// F1 went down: shows the keys, or hides them if shown.
void HelpKeyDown();
// F1 came up: hides the keys if they were shown by a press held longer than a tap.
void HelpKeyUp();
bool HelpShown();
