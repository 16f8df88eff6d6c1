// libFuzzer target: any key script, any timing, any sizes: the game never crashes, hangs,
// breaks an invariant or leaks, and every run ends in one of its ways out with the right text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "in_process_game.h"
#include "key_script_decoder.h"

namespace {

[[noreturn]] void Fail(const char* what, const GameRun& run) {
  std::fprintf(stderr, "zolt_key_fuzzer: %s (status %d, %zu bytes of text, error \"%s\")\n", what,
               run.Status, run.Text.size(), run.Error.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ScriptOptions options;
  const std::string script = DecodeKeyScript(data, size, options);
  const GameRun run = PlayScriptInProcess(script, options);
  // ZOLT_FUZZ_VERBOSE=1 shows each decoded script and its way out (for replaying one input).
  static const bool verbose = std::getenv("ZOLT_FUZZ_VERBOSE") != nullptr;
  if (verbose) std::fprintf(stderr, "%s-> status %d\n", script.c_str(), run.Status);
  // The decoder only makes valid scripts, and no output file is asked for.
  if (run.Status == UsageErrorStatus) Fail("a decoded script was refused", run);
  std::string expected;
  if (!ExpectedTextFor(run.Status, expected)) Fail("an unknown exit status", run);
  if (run.Text != expected) Fail("the text screen does not match the way out", run);
  return 0;
}
