#!/usr/bin/env bash
# Builds the key-script fuzzer with clang (build/fuzz: libFuzzer, ASan, UBSan, invariant checks)
# and runs it over fuzz/corpus for a bounded time.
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

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLT_FUZZ=ON -DZOLT_CHECKED=ON -DZOLT_WERROR=ON \
  -DBUILD_TESTING=OFF -DZOLT_BENCHMARKS=OFF -DZOLT_DESKTOP=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target zolt_key_fuzzer

mkdir -p "$build/corpus" "$build/findings"
# The committed corpus is read, never written: new inputs land in build/fuzz/corpus.
# Each run ends by itself within its virtual time bound; -timeout catches anything that does not.
cd "$build"
"$build/fuzz/zolt_key_fuzzer" "$build/corpus" "$root/fuzz/corpus" \
  -max_total_time="$seconds" -max_len=3001 -timeout=60 -rss_limit_mb=4096 \
  -artifact_prefix="$build/findings/" -print_final_stats=1 "${parallel[@]}" "$@"
