#!/usr/bin/env bash
# Makes the pictures of the README from the scripted program, so that they never go stale:
# docs/setup.png, docs/match.png, docs/crash.png and docs/play.gif.
# Usage: tools/make-pictures.sh [BUILD_DIR [OUT_DIR]]
#   BUILD_DIR: default build/dev, configured and built if needed; OUT_DIR: default docs.
#   tools/make-pictures.sh --check [BUILD_DIR]: makes them in a scratch folder and fails unless
#   they equal the committed ones byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --check ]; then
  shift
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  "$0" "${1:-build/dev}" "$scratch" >/dev/null
  for f in setup.png match.png crash.png play.gif; do
    cmp -s "$scratch/$f" "docs/$f" || { echo "make-pictures: docs/$f is stale; run tools/make-pictures.sh" >&2; exit 1; }
  done
  echo "the README pictures are up to date"
  exit 0
fi
build=${1:-build/dev}
out=${2:-docs}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DZOLT_DESKTOP=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target zolt2-script make_gif >/dev/null
script=$build/src/platform/script/zolt2-script
gif=$build/tools/make_gif
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The setup screen once the fade and the title are done.
"$script" --shot 3000="$out/setup.png" docs/scripts/setup.script >/dev/null

# A match in progress, just before the crash, and every frame of the game for the animation.
set +e
"$script" --until 9000 --shot 7600="$out/match.png" --frames "$work/f" --trace "$work/trace" \
  docs/scripts/play.script >/dev/null
status=$?
set -e
[ "$status" -eq 4 ] || { echo "make-pictures: the game ended early (status $status)" >&2; exit 1; }

# The crash: the frames shown while the wreck colour runs back along the trail. The picture is
# the one half way through; the animation ends with the last of them.
crash_us=$(awk '$2 == "sound" && $3 == 50 { print $1; exit }' "$work/trace")
[ -n "$crash_us" ] || { echo "make-pictures: no crash in the game" >&2; exit 1; }
mapfile -t crash_frames < <(awk -v t="$crash_us" '$2 == "frame" && $1 > t && $1 <= t + 40000 { print $3 }' "$work/trace")
[ ${#crash_frames[@]} -gt 2 ] || { echo "make-pictures: the crash shows no frames" >&2; exit 1; }
printf -v middle '%05d' "${crash_frames[$(( ${#crash_frames[@]} / 2 ))]}"
cp "$work/f-$middle.png" "$out/crash.png"

# The animation: from the first frame of the match to the end of the crash sequence.
last=${crash_frames[-1]}
frames=()
for ((n = 2; n <= last; n++)); do frames+=("$(printf '%s/f-%05d.png' "$work" "$n")"); done
"$gif" "$out/play.gif" 11 "${frames[@]}"
echo "made $out/setup.png $out/match.png $out/crash.png $out/play.gif (${#frames[@]} frames)"
