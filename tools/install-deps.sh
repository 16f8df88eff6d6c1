#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that building, playing and testing ZOLT 2 need, if missing.
# Usage: tools/install-deps.sh [play|web|test]   (default: test, which holds both others)
# web: emscripten, Node and npm (and the native build, for the icon) and esbuild from npm; test also
# Chromium and the Node packages of the browser tests, pinned in tests/web/package-lock.json.
set -euo pipefail

what=${1:-test}
packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev libgif-dev)
# The game server and the online peers' WebSocket: Boost.Beast on Boost.Asio (headers only).
packages+=(libboost-dev)
# wss:// for the online peers (zolt2 --online, zolt2-script --online): TLS through Asio on OpenSSL.
packages+=(libssl-dev)
if [ "$what" = web ] || [ "$what" = test ]; then
  packages+=(emscripten python3)
  # A Node installed otherwise (with its own npm) serves as well as Debian's.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi
# Online matches over delayed links between network namespaces (tools/online-netns.sh).
if [ "$what" = test ]; then packages+=(vde2); fi
# Several servers behind haproxy by room code, and TLS ended there (tests/online/online_proxy_test.cpp).
if [ "$what" = test ]; then packages+=(haproxy openssl curl); fi
if [ "$what" = test ]; then
  packages+=(chromium googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-apps clang dpkg-dev
            desktop-file-utils appstream jwm)
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
updated=no
update() { [ "$updated" = yes ] || $sudo apt-get update -qq; updated=yes; }

# libFuzzer's runtime comes in its own package on Debian 12 (in clang's on older releases).
if [ "$what" = test ]; then
  if ! dpkg-query -W -f='${Status}' libclang-rt-dev 2>/dev/null | grep -q 'install ok installed'; then
    apt-cache show libclang-rt-dev >/dev/null 2>&1 || update
    apt-cache show libclang-rt-dev >/dev/null 2>&1 && packages+=(libclang-rt-dev)
  fi
fi

# The web's Node packages, pinned in tests/web/package-lock.json: esbuild, which minifies the
# page's script for the site, and for the browser tests playwright-core, which drives the system's
# Chromium and downloads no browser.
node_packages() {
  [ "$what" = web ] || [ "$what" = test ] || return 0
  [ -d tests/web/node_modules/playwright-core ] && [ -d tests/web/node_modules/esbuild ] && return 0
  (cd tests/web && npm ci --no-audit --no-fund --silent)
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
cd "$(dirname "$0")/.."
node_packages
