// Writing a picture of a match: the pictures' own deflate, for a new picture and for a match's
// next frame, against zlib at its levels, strategies and PNG filters on the same screen. Each
// case reports the compressed size as "bytes".
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "bench_platform.h"
#include "game_fixture.h"
#include "platform/backend.h"
#include "platform/files/picture_file_deflate.h"
#include "platform/graphics.h"
#include "render/rasterizer.h"
#include "state/game_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The screen of a match with balls on both views: its arena, ball sizes and ball count.
Bytes MatchScreen(int16_t arena, int16_t ball, int16_t balls) {
  UseBenchSizes(arena, ball);
  LaySpiralTrails(balls);
  RenderViews();
  return Bytes(SurfacePixels(), SurfacePixels() + ScreenWidth * ScreenHeight);
}

// A whole new picture each time (every row changed from the one before), and a match's next
// frame: the screen after one ball of it turned to a wreck, as in a crash's run-back, after the
// screen before.
void BM_PictureDeflateNew(benchmark::State& state) {
  const Bytes screen = MatchScreen(static_cast<int16_t>(state.range(0)), static_cast<int16_t>(state.range(1)),
                                   static_cast<int16_t>(state.range(2)));
  // The screen with a pixel of every row changed.
  Bytes other = screen;
  for (int y = 0; y < ScreenHeight; ++y) other[static_cast<size_t>(y) * ScreenWidth] ^= 1;
  Bytes out;
  for (auto _ : state) {
    state.PauseTiming();
    out.clear();
    AppendPictureZlib(out, other.data(), ScreenWidth, ScreenHeight);
    out.clear();
    state.ResumeTiming();
    AppendPictureZlib(out, screen.data(), ScreenWidth, ScreenHeight);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}

void BM_PictureDeflateNextFrame(benchmark::State& state) {
  const Bytes before = MatchScreen(static_cast<int16_t>(state.range(0)), static_cast<int16_t>(state.range(1)),
                                   static_cast<int16_t>(state.range(2)));
  SetBallBank(static_cast<int16_t>(state.range(2) / 2), WreckBank);
  RenderViews();
  const Bytes screen(SurfacePixels(), SurfacePixels() + ScreenWidth * ScreenHeight);
  Bytes out;
  for (auto _ : state) {
    state.PauseTiming();
    out.clear();
    AppendPictureZlib(out, before.data(), ScreenWidth, ScreenHeight);
    out.clear();
    state.ResumeTiming();
    AppendPictureZlib(out, screen.data(), ScreenWidth, ScreenHeight);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}

void ScreenCases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"arena", "ball", "balls"});
  b->Args({110, 8, 200})->Args({110, 12, 1999});
  b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_PictureDeflateNew)->Apply(ScreenCases);
BENCHMARK(BM_PictureDeflateNextFrame)->Apply(ScreenCases);

// The rows behind PNG filter bytes: 0 none, 1 sub (less the byte to the left), 2 up (less the byte above).
Bytes FilteredRows(const uint8_t* screen, int filter) {
  Bytes rows;
  for (int y = 0; y < ScreenHeight; ++y) {
    rows.push_back(static_cast<uint8_t>(filter));
    for (int x = 0; x < ScreenWidth; ++x) {
      const uint8_t v = screen[y * ScreenWidth + x];
      const uint8_t before = filter == 1 && x > 0 ? screen[y * ScreenWidth + x - 1]
                             : filter == 2 && y > 0 ? screen[(y - 1) * ScreenWidth + x]
                                                    : 0;
      rows.push_back(static_cast<uint8_t>(v - before));
    }
  }
  return rows;
}

// zlib on the filtered rows, as libpng would call it: filter, level, strategy.
void BM_PictureZlib(benchmark::State& state) {
  const Bytes rows = FilteredRows(MatchScreen(110, 8, 200).data(), static_cast<int>(state.range(0)));
  Bytes out(compressBound(static_cast<uLong>(rows.size())));
  size_t size = 0;
  for (auto _ : state) {
    z_stream z{};
    deflateInit2(&z, static_cast<int>(state.range(1)), Z_DEFLATED, 15, 8, static_cast<int>(state.range(2)));
    z.next_in = const_cast<Bytef*>(rows.data());
    z.avail_in = static_cast<uInt>(rows.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    size = z.total_out;
    deflateEnd(&z);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_PictureZlib)
    ->ArgNames({"filter", "level", "strategy"})
    ->ArgsProduct({{0, 1, 2}, {1, 3, 6, 9}, {Z_DEFAULT_STRATEGY, Z_FILTERED}})
    ->ArgsProduct({{0, 1, 2}, {1, 6}, {Z_RLE}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PrepareBenchPlatform();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
