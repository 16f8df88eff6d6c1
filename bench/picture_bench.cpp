// Writing a picture of a match: the pictures' own deflate against zlib at its levels, strategies
// and PNG filters, on the same screen. Each case reports the compressed size as "bytes".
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

namespace {

using Bytes = std::vector<uint8_t>;

// The screen of a match with balls on both views: its arena, ball sizes and ball count.
const uint8_t* MatchScreen(benchmark::State& state) {
  UseBenchSizes(static_cast<int16_t>(state.range(0)), static_cast<int16_t>(state.range(1)));
  LaySpiralTrails(static_cast<int16_t>(state.range(2)));
  RenderViews();
  return SurfacePixels();
}

void ScreenCases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"arena", "ball", "balls"});
  b->Args({110, 8, 200})->Args({110, 12, 2000});
  b->Unit(benchmark::kMicrosecond);
}

void BM_PictureDeflate(benchmark::State& state) {
  const uint8_t* screen = MatchScreen(state);
  Bytes out;
  for (auto _ : state) {
    out.clear();
    AppendPictureZlib(out, screen, ScreenWidth, ScreenHeight);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_PictureDeflate)->Apply(ScreenCases);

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
  UseBenchSizes(110, 8);
  LaySpiralTrails(200);
  RenderViews();
  const Bytes rows = FilteredRows(SurfacePixels(), static_cast<int>(state.range(0)));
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
