#!/usr/bin/env bash
# Makes the pictures of the README and docs/ from the scripted program, so that they never go stale:
# docs/setup.png, docs/match.png, docs/match-distinct.png, docs/crash.png and docs/play.gif. Builds
# what it needs with the pictures preset, in a build folder of its own (build/pictures).
# Usage: tools/make-pictures.sh [OUT_DIR]   (OUT_DIR: default docs)
#        tools/make-pictures.sh --check     makes them in a scratch folder and fails unless they
#   equal the committed ones byte for byte; a picture that differs is kept beside the committed
#   one as docs/NAME.new.EXT, and the message says so.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --check ]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  "$0" "$scratch" >/dev/null
  stale=()
  for f in setup.png match.png match-distinct.png crash.png play.gif; do
    new="docs/${f%.*}.new.${f##*.}"
    rm -f "$new"
    if ! cmp -s "$scratch/$f" "docs/$f"; then
      cp "$scratch/$f" "$new"
      stale+=("docs/$f (the new one is $new)")
    fi
  done
  if [ ${#stale[@]} -gt 0 ]; then
    for s in "${stale[@]}"; do echo "make-pictures: $s is stale; run tools/make-pictures.sh" >&2; done
    exit 1
  fi
  echo "the README pictures are up to date"
  exit 0
fi
out=${1:-docs}
cmake --preset pictures >/dev/null
cmake --build --preset pictures -j"$(nproc)" >/dev/null
script=build/pictures/bin/zolt2-script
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

# The same moment of the same match in the distinct colours, orange and blue.
set +e
"$script" --colours distinct --until 9000 --shot 7600="$out/match-distinct.png" docs/scripts/play.script >/dev/null
status=$?
set -e
[ "$status" -eq 4 ] || { echo "make-pictures: the distinct game ended early (status $status)" >&2; exit 1; }

# The crash: the frames shown while the wreck colour runs back along the trail. The picture is
# the one half way through; the animation ends with the last of them.
crash_us=$(awk '$2 == "sound" && $3 == 50 { print $1; exit }' "$work/trace")
[ -n "$crash_us" ] || { echo "make-pictures: no crash in the game" >&2; exit 1; }
mapfile -t crash_frames < <(awk -v t="$crash_us" '$2 == "frame" && $1 > t && $1 <= t + 40000 { print $3 }' "$work/trace")
[ ${#crash_frames[@]} -gt 2 ] || { echo "make-pictures: the crash shows no frames" >&2; exit 1; }
printf -v middle '%05d' "${crash_frames[$(( ${#crash_frames[@]} / 2 ))]}"
cp "$work/f-$middle.png" "$out/crash.png"

# The animation: from the last tenth of a second of the first countdown light to the end of the
# crash's run-back, made by the scripted program itself.
gif_to=$(awk -v t="$crash_us" 'BEGIN { printf "%.3f", (t + 40000) / 1000 }')
set +e
"$script" --until 9000 --gif "$out/play.gif" --gif-from 1890 --gif-to "$gif_to" docs/scripts/play.script >/dev/null
status=$?
set -e
[ "$status" -eq 4 ] || { echo "make-pictures: the animation's game ended early (status $status)" >&2; exit 1; }
echo "made $out/setup.png $out/match.png $out/match-distinct.png $out/crash.png $out/play.gif"
