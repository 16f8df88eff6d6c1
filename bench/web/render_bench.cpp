// The worst case of the view rasterizer (2000 balls of radius 12 in an arena of radius 110) in
// the browser's WebAssembly: RenderViews and the plain per-pixel baseline, each timed over many
// calls on the page's clock, as a share of a tick and as a ratio. Prints one line of JSON.
#include <emscripten.h>

#include <cstdio>

#include "baseline_rasterizer.h"
#include "bench_platform.h"
#include "game_fixture.h"
#include "platform/ticker.h"
#include "render/rasterizer.h"
#include "state/game_state.h"

namespace {

constexpr double MinimumMs = 2000.0;

// Milliseconds a call of render takes, from as many calls as fill MinimumMs (after a warm-up).
double TimeOf(void (*render)()) {
  for (int i = 0; i < 5; ++i) render();
  int calls = 0;
  const double start = emscripten_get_now();
  double now = start;
  do {
    for (int i = 0; i < 10; ++i) render();
    calls += 10;
    now = emscripten_get_now();
  } while (now - start < MinimumMs);
  return (now - start) / calls;
}

}  // namespace

int main() {
  PrepareBenchPlatform();
  UseBenchSizes(110, 12);
  LaySpiralTrails(2000);
  const bool same = RenderViewsMatchesBaseline();
  const double views_ms = TimeOf(RenderViews);
  const double baseline_ms = TimeOf(RenderViewsBaseline);
  const double tick_ms = TickPeriodUs / 1000.0;
  std::printf("{\"sameAsBaseline\": %s, \"renderViewsMs\": %.4f, \"baselineMs\": %.4f, \"tickMs\": %.4f, "
              "\"shareOfTick\": %.4f, \"baselineShareOfTick\": %.4f, \"ratio\": %.2f}\n",
              same ? "true" : "false", views_ms, baseline_ms, tick_ms, views_ms / tick_ms, baseline_ms / tick_ms,
              baseline_ms / views_ms);
}
