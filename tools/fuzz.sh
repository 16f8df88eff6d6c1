#!/usr/bin/env bash
# Builds the key-script fuzzer with the fuzz preset (build/fuzz: clang, libFuzzer, ASan, UBSan,
# invariant checks) and runs it over fuzz/corpus for a bounded time.
# Usage: tools/fuzz.sh [SECONDS] [extra libFuzzer options...]   (SECONDS defaults to 60)
# New inputs go to build/fuzz/corpus; crashes, leaks and timeouts to build/fuzz/findings.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/fuzz"
seconds="${1:-60}"
shift || true
# ZOLT_FUZZ_JOBS=N runs N fuzzing processes side by side (their logs: build/fuzz/fuzz-*.log).
jobs="${ZOLT_FUZZ_JOBS:-1}"
parallel=()
if [ "$jobs" -gt 1 ]; then parallel=(-jobs="$jobs" -workers="$jobs"); fi

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

mkdir -p "$build/corpus" "$build/findings"
# The committed corpus is read, never written: new inputs land in build/fuzz/corpus.
# Each run ends by itself within its virtual time bound; -timeout catches anything that does not.
cd "$build"
"$build/bin/zolt_key_fuzzer" "$build/corpus" "$root/fuzz/corpus" \
  -max_total_time="$seconds" -max_len=3001 -timeout=60 -rss_limit_mb=4096 \
  -artifact_prefix="$build/findings/" -print_final_stats=1 "${parallel[@]}" "$@"

# The online message decoder's fuzzer, for a share of the time, on its own corpus.
mkdir -p "$build/message_corpus"
"$build/bin/zolt_message_fuzzer" "$build/message_corpus" "$root/fuzz/message_corpus" \
  -max_total_time="${ZOLT_MESSAGE_FUZZ_SECONDS:-10}" -max_len=300 -timeout=10 \
  -artifact_prefix="$build/findings/message-" -print_final_stats=1
