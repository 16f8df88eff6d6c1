// The scripted runner's script reading: its speed, and the heap a script's keys keep per byte
// of its text (a long script should cost about its own size).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files/script_file.h"

namespace {

// A script of about bytes bytes in the shape of a long recorded game: rising times, keys of
// one character and named ones mixed.
std::string MakeScript(size_t bytes) {
  static constexpr const char* Keys[] = {"a", "Left", "Right", "Up", "Enter", "x", "Tab", "Down"};
  std::string text;
  for (size_t i = 0; text.size() < bytes; ++i) {
    text += std::to_string(100000 + i * 10);
    text += ' ';
    text += Keys[i % 8];
    text += '\n';
  }
  return text;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

// Reads the script a block at a time, as zolt2-script reads a file or a pipe.
void BM_ReadScript(benchmark::State& state) {
  const std::string text = MakeScript(static_cast<size_t>(state.range(0)));
  constexpr size_t Block = 65536;
  double heap_per_byte = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    ScriptReader reader;
    for (size_t at = 0; at < text.size(); at += Block)
      if (!ReadScriptPiece(reader, std::string_view(text).substr(at, Block))) state.SkipWithError("a fault");
    if (!FinishScript(reader)) state.SkipWithError("a fault");
    heap_per_byte = static_cast<double>(HeapInUse() - before) / static_cast<double>(text.size());
    benchmark::DoNotOptimize(reader.Keys.back());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["heap_per_script_byte"] = heap_per_byte;
}
BENCHMARK(BM_ReadScript)->Arg(1 << 20)->Arg(32 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
