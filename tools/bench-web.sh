#!/usr/bin/env bash
# The web build's figures (a benchmark, not a test): the rasterizer's worst case in headless
# Chromium's WebAssembly against the plain baseline, the CPU of a minute of play, the site's size
# compressed and the time to the first picture. Usage: tools/bench-web.sh [PLAY_SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh test
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
site=$(tools/build-web.sh)
cmake --build --preset web -j6 --target zolt_web_bench >/dev/null
node bench/web/bench_web.mjs "$PWD/$site" "$PWD/build/web/bin" "${1:-60}"
