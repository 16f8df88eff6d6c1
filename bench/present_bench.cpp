// Benchmarks of the desktop presentation: the surface through the DAC into the window's pixels,
// and the texture update and copy with SDL's software renderer on the offscreen video driver (no
// display needed), in a 2x window and in windows the size of a 1366 x 768 and a 3840 x 2160
// screen (what full screen gives there) in each scale mode. Prints each frame's cost as a share
// of one 60 Hz refresh.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/sdl/window.h"
#include "quiet_backend.h"
#include "render/rasterizer.h"
#include "state/game_state.h"

namespace {

constexpr double RefreshIntervalUs = 1e6 / 60;


// The quiet back end whose surface is the real window: the frames are shown only where a
// benchmark calls WindowPresent.
const PlatformBackend WindowOnly = [] {
  PlatformBackend backend = QuietBackend;
  backend.OpenSurface = WindowOpen;
  backend.CloseSurface = WindowClose;
  return backend;
}();

// The window sizes and modes the presentation is timed in.
struct Showing {
  const char* Name;
  int Width, Height;
  ScaleMode Mode;
};
constexpr Showing Showings[] = {
    {"2x_whole", 1280, 960, ScaleMode::Whole},
    {"1366x768_whole", 1366, 768, ScaleMode::Whole},
    {"1366x768_sharp", 1366, 768, ScaleMode::Sharp},  // the default there
    {"1366x768_nearest", 1366, 768, ScaleMode::Nearest},
    {"3840x2160_whole", 3840, 2160, ScaleMode::Whole},  // the default there
    {"3840x2160_sharp", 3840, 2160, ScaleMode::Sharp},
    {"3840x2160_nearest", 3840, 2160, ScaleMode::Nearest},
};
constexpr int ShowingCount = sizeof Showings / sizeof Showings[0];

// The window at the showing's size and mode, its whole first frame already shown.
void ShowAs(benchmark::State& state) {
  const Showing& showing = Showings[state.range(0)];
  state.SetLabel(showing.Name);
  WindowSetSize(showing.Width, showing.Height);
  WindowChooseScaleMode(showing.Mode);
  WindowPresent();
}

void EveryShowing(benchmark::internal::Benchmark* benchmark) {
  for (int i = 0; i < ShowingCount; ++i) benchmark->Arg(i);
}

uint8_t Surface[640 * 480];
uint32_t Pixels[640 * 480 * 4];  // room for the surface at 2x
uint32_t Colours[256];
uint8_t Dac[2][256 * 3];
uint8_t View[2][4 + ViewSize * ViewSize];

// Two different pictures of each view, two different DACs, a surface of many colours.
void MakeContent() {
  for (int i = 0; i < 640 * 480; ++i) Surface[i] = static_cast<uint8_t>((i * 7 + i / 640) & 0xFF);
  for (int c = 0; c < 256; ++c) Colours[c] = 0xFF000000u | static_cast<uint32_t>(c * 0x010101);
  for (int d = 0; d < 2; ++d)
    for (int i = 0; i < 256 * 3; ++i) Dac[d][i] = static_cast<uint8_t>((i * (d + 3)) & 63);
  for (int v = 0; v < 2; ++v) {
    View[v][0] = ViewSize - 1, View[v][2] = ViewSize - 1;
    for (int i = 0; i < ViewSize * ViewSize; ++i) View[v][4 + i] = static_cast<uint8_t>(32 + (i * (v + 1)) % 48);
  }
}

// The whole surface converted at 1x and as 2 x 2 blocks (the texture of a window at 2x).
void BM_ConvertThroughDac(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ConvertRect(Surface, Colours, {0, 0, 639, 479}, scale, reinterpret_cast<uint8_t*>(Pixels), 640 * 4 * scale);
    benchmark::DoNotOptimize(Pixels[12345]);
  }
}
BENCHMARK(BM_ConvertThroughDac)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_FindChangedRect(benchmark::State& state) {
  static uint8_t shown[640 * 480];
  std::copy(Surface, Surface + sizeof Surface, shown);
  shown[200 * 640 + 300] ^= 1;
  for (auto _ : state) benchmark::DoNotOptimize(ChangedRect(Surface, shown));
}
BENCHMARK(BM_FindChangedRect)->Unit(benchmark::kMicrosecond);

// A new DAC every frame (the fade): the whole surface converted and copied.
void BM_PresentNewDac(benchmark::State& state) {
  ShowAs(state);
  int n = 0;
  for (auto _ : state) {
    LoadDacTable(Dac[++n & 1]);
    WindowPresent();
  }
}
BENCHMARK(BM_PresentNewDac)->Apply(EveryShowing)->Unit(benchmark::kMicrosecond);

// Both views redrawn (a move of the match).
void BM_PresentBothViews(benchmark::State& state) {
  ShowAs(state);
  int n = 0;
  for (auto _ : state) {
    ++n;
    for (int v = 0; v < 2; ++v) PutImage(ViewLeftX[v], ViewTopY, View[(v + n) & 1], CopyPut);
    WindowPresent();
  }
}
BENCHMARK(BM_PresentBothViews)->Apply(EveryShowing)->Unit(benchmark::kMicrosecond);

// One dot of the lettering (14 x 14) drawn between frames.
void BM_PresentOneDot(benchmark::State& state) {
  static uint8_t dot[2][4 + 14 * 14] = {{13, 0, 13, 0}, {13, 0, 13, 0}};
  for (int i = 0; i < 14 * 14; ++i) dot[1][4 + i] = 7;
  ShowAs(state);
  int n = 0;
  for (auto _ : state) {
    PutImage(300, 200, dot[++n & 1], CopyPut);
    WindowPresent();
  }
}
BENCHMARK(BM_PresentOneDot)->Arg(0)->Arg(2)->Arg(5)->Unit(benchmark::kMicrosecond);

// Nothing changed since the last frame.
void BM_PresentUnchanged(benchmark::State& state) {
  ShowAs(state);
  for (auto _ : state) {
    PutPixel(10, 10, GetPixel(10, 10));
    WindowPresent();
  }
}
BENCHMARK(BM_PresentUnchanged)->Arg(0)->Arg(5)->Unit(benchmark::kMicrosecond);

class ShareReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
        RealTimeUs[run.report_label.empty() ? run.run_name.str() : run.run_name.function_name + " " + run.report_label] =
            run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> RealTimeUs;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // SDL's own software renderer on a window that shows nowhere, as on a machine without a GPU;
  // SDL_RENDER_DRIVER=opengl (say) in the environment times another renderer.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  MakeContent();
  RegisterBackend(&WindowOnly);
  InitGraph();
  std::vector<uint8_t> start(Dac[0], Dac[0] + sizeof Dac[0]);
  LoadDacTable(start.data());
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), Surface[y * 640 + x]);
  WindowPresent();
  ShareReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nShares of one refresh interval (16.7 ms) per frame:\n");
  for (const auto& [name, time_us] : reporter.RealTimeUs)
    std::printf("%-44s %8.4f\n", name.c_str(), time_us / RefreshIntervalUs);
  benchmark::Shutdown();
  return 0;
}
