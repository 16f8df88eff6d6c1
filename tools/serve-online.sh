#!/usr/bin/env bash
# Builds the game server and the web site, then runs zolt2-server on ADDR:PORT (default
# 127.0.0.1:8642) serving the site and its online matches, recordings into build/recordings.
# Ctrl-C stops the server (every match under way keeps its recording).
# Usage: tools/serve-online.sh [ADDR:PORT] [more zolt2-server options...]
set -euo pipefail
cd "$(dirname "$0")/.."
listen=${1:-127.0.0.1:8642}
shift || true
tools/install-deps.sh play >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release -j"${ZOLT_JOBS:-5}" --target zolt2-server zolt2-script >/dev/null
site=$(tools/build-web.sh)
mkdir -p build/recordings
echo "ZOLT 2 at http://$listen/; play online with ws://$listen/ (Ctrl-C stops the server)" >&2
exec build/release/bin/zolt2-server --listen "$listen" --site "$site" --recordings build/recordings "$@"
