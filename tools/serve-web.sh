#!/usr/bin/env bash
# Builds the web site and serves it on http://127.0.0.1:PORT/ (default 8642) for local play, each
# file precompressed where the browser takes it (tools/serve_web.py). Ctrl-C stops the server.
# Usage: tools/serve-web.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8642}
# Checked before the build: a port is a whole number from 1 to 65535.
if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || [ "$((10#$port))" -lt 1 ] || [ "$((10#$port))" -gt 65535 ]; then
  echo "serve-web: the port \"$port\" is no port (a whole number from 1 to 65535)" >&2
  exit 2
fi
port=$((10#$port))
# A port already taken is said before the build, in one line.
if ! python3 -c "import socket, sys; s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1); s.bind((\"127.0.0.1\", int(sys.argv[1])))" "$port" 2>/dev/null; then
  echo "serve-web: the port $port is taken (another server is on it): choose another, e.g. tools/serve-web.sh $((port % 65535 + 1))" >&2
  exit 1
fi
site=$(tools/build-web.sh)
exec python3 tools/serve_web.py "$site" "$port"
