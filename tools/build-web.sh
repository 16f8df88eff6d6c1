#!/usr/bin/env bash
# Builds the web site of the game into one folder (default build/web/site): index.html, the page's
# script (its modules and the module of constants made from the game's own definitions, bundled
# and minified into one file), the game's .js and .wasm, the icons, the web app manifest and the
# service worker that keeps the site for offline play, each compressible file also as .gz and .br
# beside it. Nothing in it is fetched from elsewhere, so the folder can be put on any static web
# host as it is. Installs what is missing first.
# Usage: tools/build-web.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
site=${1:-build/web/site}
tools/install-deps.sh web
# As many jobs as the machine has processors, unless ZOLT_JOBS says how many.
jobs=${ZOLT_JOBS:-$(nproc)}
say() { echo "build-web: $*" >&2; }
# emcc's JavaScript optimizer needs Debian's acorn, which a node elsewhere on PATH does not see.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

say "building the game for WebAssembly ($jobs jobs; a minute or more the first time)"
cmake --preset web >/dev/null
cmake --build --preset web -j"$jobs" --target zolt2-web zolt2-script >/dev/null
# The icon is the one of the desktop: cut from the native scripted program's picture. The page's
# constants are written by a native program from the definitions the game is built with.
say "building the native tools: the icon and the page's constants"
cmake --preset pictures >/dev/null
cmake --build --preset pictures -j"$jobs" --target zolt2-script make_icon page_constants >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/pictures/bin/zolt2-script --shot 2500="$work/icon-source.png" packaging/icon.script >/dev/null
# The icons, from the same picture: the page's (96 px) and the installed game's (192 and 512 px).
build/pictures/bin/make_icon "$work/icon-source.png" 468 228 24 4 "$work/zolt2.png"
build/pictures/bin/make_icon "$work/icon-source.png" 468 228 24 8 "$work/icon-192.png"
build/pictures/bin/make_icon "$work/icon-source.png" 464 224 32 16 "$work/icon-512.png"

say "assembling the site in $site"
mkdir -p "$site"
rm -f "$site"/index.html "$site"/page-*.js "$site"/zolt2-*.js "$site"/zolt2-web.wasm "$site"/*.png \
  "$site"/service-worker.js "$site"/manifest.webmanifest "$site"/*.gz "$site"/*.br
# The page's modules, next to their constants, are bundled into the site's one script.
mkdir "$work/modules"
cp src/platform/web/site/*.js "$work/modules"/
build/pictures/bin/page_constants "$work/modules"/page-constants.js
cp src/platform/web/site/index.html src/platform/web/offline/manifest.webmanifest "$site"/
cp build/web/bin/zolt2-web.js build/web/bin/zolt2-web.wasm "$site"/
cp "$work"/zolt2.png "$work"/icon-192.png "$work"/icon-512.png "$site"/
say "minifying the page's script, writing the service worker, compressing (gzip, brotli)"
version=$(node tools/pack-site.mjs "$site" "$work/modules" src/platform/web/offline/service-worker.js)
say "site version $version"
echo "$site"
