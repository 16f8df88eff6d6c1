#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that building, playing and testing ZOLT 2 need, if missing.
# Usage: tools/install-deps.sh [play|test]   (default: test, which is a superset of play)
set -euo pipefail

what=${1:-test}
packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev)
if [ "$what" = test ]; then
  packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-apps clang dpkg-dev
            desktop-file-utils appstream)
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

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
