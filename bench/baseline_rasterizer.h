// The view rasterizer written as plainly as its algorithm reads: the yardstick for RenderViews.
#pragma once

// Same reads and effects as RenderViews (both views, their z-buffers and the surface), drawing
// each ball sprite row by row, pixel by pixel, with no clipping and no precomputed tables.
void RenderViewsBaseline();
