#!/usr/bin/env bash
# Builds the web site and serves it on http://127.0.0.1:PORT/ (default 8642) for local play.
# Ctrl-C stops the server. Usage: tools/serve-web.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8642}
site=$(tools/build-web.sh)
echo "ZOLT 2 at http://127.0.0.1:$port/ (Ctrl-C stops the server)" >&2
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
