// A choice inside RenderViews, for the tests that check both of its ways of drawing.
#pragma once

// With true (the default) RenderViews draws 32 sprite rows at a time where the processor has
// AVX2; with false always as the page does, 8 rows of 16-bit keys at a time. The pictures are
// the same either way.
void AllowWideWindows(bool allowed);
