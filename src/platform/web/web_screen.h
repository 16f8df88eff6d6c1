// The canvas: the surface through the DAC as RGBA, only the changed part converted and shown,
// each picture on the screen for at least one animation frame before the next replaces it.
#pragma once

void ScreenOpen();
// True when the surface holds something the canvas does not show yet.
bool ScreenWantsFrame();
// True when a picture may be shown now: the program runs at the start of an animation frame
// (woken for it) that began after the last picture was shown, so that one has been painted.
bool ScreenMayShow();
// Shows the surface now (converting what changed since the last picture) and notes it shown.
void ScreenShow();
// The program was woken by the page: for_frame when an animation frame has just begun.
void ScreenNoteWake(bool for_frame);
