#!/usr/bin/env bash
# Builds the key-script fuzzer (ZOLT_FUZZ_TARGET=settings: the settings file's) with the fuzz preset (build/fuzz: clang, libFuzzer, ASan, UBSan,
# invariant checks) and runs it over fuzz/corpus for a bounded time.
# Usage: tools/fuzz.sh [SECONDS] [extra libFuzzer options...]   (SECONDS defaults to 60)
# New inputs go to build/fuzz/corpus; crashes, leaks and timeouts to build/fuzz/findings.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/fuzz"
seconds="${1:-60}"
# key: zolt_key_fuzzer on fuzz/corpus; settings: zolt_settings_fuzzer on fuzz/settings_corpus.
target="${ZOLT_FUZZ_TARGET:-key}"
corpus="$root/fuzz/corpus"
[ "$target" = key ] || corpus="$root/fuzz/${target}_corpus"
shift || true
# ZOLT_FUZZ_JOBS=N runs N fuzzing processes side by side (their logs: build/fuzz/fuzz-*.log).
jobs="${ZOLT_FUZZ_JOBS:-1}"
parallel=()
if [ "$jobs" -gt 1 ]; then parallel=(-jobs="$jobs" -workers="$jobs"); fi

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

mkdir -p "$build/corpus" "$build/findings"
[ "$target" = key ] || mkdir -p "$build/${target}_corpus"
# The committed corpus is read, never written: new inputs land in build/fuzz/corpus.
# Each run ends by itself within its virtual time bound; -timeout catches anything that does not.
cd "$build"
new_inputs="$build/corpus"
[ "$target" = key ] || new_inputs="$build/${target}_corpus"
"$build/bin/zolt_${target}_fuzzer" "$new_inputs" "$corpus" \
  -max_total_time="$seconds" -max_len=3001 -timeout=60 -rss_limit_mb=4096 \
  -artifact_prefix="$build/findings/" -print_final_stats=1 "${parallel[@]}" "$@"

# The online message decoder's fuzzer, for a share of the time, on its own corpus (once, with the
# key-script fuzzer's run).
[ "$target" = key ] || exit 0
mkdir -p "$build/message_corpus"
"$build/bin/zolt_message_fuzzer" "$build/message_corpus" "$root/fuzz/message_corpus" \
  -max_total_time="${ZOLT_MESSAGE_FUZZ_SECONDS:-10}" -max_len=300 -timeout=10 \
  -artifact_prefix="$build/findings/message-" -print_final_stats=1
