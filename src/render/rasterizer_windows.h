// A choice inside RenderViews, for the tests that check both of its ways of drawing.
#pragma once

// With true (the default) RenderViews draws 32 sprite rows at a time where the processor has
// AVX2; with false always 16 at a time. The pictures are the same either way.
void AllowWideWindows(bool allowed);
