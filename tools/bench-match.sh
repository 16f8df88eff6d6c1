#!/usr/bin/env bash
# Times a whole match to 99 on the virtual clock (bench/whole-match.script) in zolt2-script:
# without outputs, with --frames (every frame a PNG picture) and with --gif, each the median of
# RUNS runs, and prints each against the run without outputs. Uses the dev build, or the program
# that ZOLT2_SCRIPT names (to compare two builds on one load).
# Usage: tools/bench-match.sh [RUNS] [FOLDER]
#   RUNS    runs of each (default 5)
#   FOLDER  where the frames and the animation go (default a new temporary folder, removed after)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
script=${ZOLT2_SCRIPT:-build/dev/bin/zolt2-script}
[ -x "$script" ] || { echo "bench-match: build the dev preset first ($script is missing)" >&2; exit 1; }
if [ -n "${2:-}" ]; then
  out=$2
  mkdir -p "$out"
else
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi

# The median wall time in seconds of runs of the command, each in a clean output folder.
median() {
  local times=()
  for ((i = 0; i < runs; ++i)); do
    rm -rf "$out/frames" "$out/match.gif"
    mkdir -p "$out/frames"
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    times+=("$(( end - start ))")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.4f", t[int((NR + 1) / 2)] / 1e9 }'
}

none=$(median "$script" bench/whole-match.script)
frames=$(median "$script" --frames "$out/frames/f" bench/whole-match.script)
frame_count=$(find "$out/frames" -name 'f-*.png' | wc -l)
frame_bytes=$(du -sb "$out/frames" | cut -f1)
gif=$(median "$script" --gif "$out/match.gif" bench/whole-match.script)
gif_bytes=$(stat -c %s "$out/match.gif")
awk -v none="$none" -v frames="$frames" -v gif="$gif" -v n="$frame_count" -v fb="$frame_bytes" -v gb="$gif_bytes" 'BEGIN {
  printf "a whole match to 99, median of '"$runs"' runs\n"
  printf "%-22s %8.4f s\n", "without outputs", none
  printf "%-22s %8.4f s  %5.1fx  (%d pictures, %.1f MB)\n", "--frames", frames, frames / none, n, fb / 1e6
  printf "%-22s %8.4f s  %5.1fx  (%.1f MB)\n", "--gif", gif, gif / none, gb / 1e6
}'
