#!/usr/bin/env bash
# Installs what is missing, builds the game in release mode and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh play
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target zolt2
exec build/release/bin/zolt2 "$@"
