#!/usr/bin/env bash
# Builds the .deb from a build folder and inspects it with dpkg-deb: its control fields, its
# files, and the programs it carries, unpacked into a scratch folder and run from there.
# Usage: tools/check-package.sh [BUILD_DIR]   (default build/dev, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
fail() { echo "check-package: $*" >&2; exit 1; }

rm -f "$build"/zolt2_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/zolt2_*.deb)
info=$(dpkg-deb -I "$deb")
grep -q '^ Package: zolt2$' <<<"$info" || fail "the package is not named zolt2"
grep -q '^ Section: games$' <<<"$info" || fail "the package is not in section games"
grep -q '^ Depends:.*libsdl2' <<<"$info" || fail "the package does not depend on SDL2"
files=$(dpkg-deb -c "$deb")
for f in ./usr/bin/zolt2 ./usr/bin/zolt2-script ./usr/bin/zolt2-server ./usr/share/applications/zolt2.desktop \
         ./usr/share/metainfo/org.example.zolt2.metainfo.xml \
         ./usr/share/icons/hicolor/96x96/apps/zolt2.png ./usr/share/man/man6/zolt2.6.gz \
         ./usr/share/doc/zolt2/copyright ./usr/share/doc/zolt2/changelog.gz \
         ./usr/share/icons/hicolor/48x48/apps/zolt2.png ./usr/share/icons/hicolor/256x256/apps/zolt2.png; do
  grep -q " $f\$" <<<"$files" || fail "$f is not in the package"
done
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
# What a software centre reads of the package: its metainfo and the desktop entry it launches.
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.zolt2.metainfo.xml" >/dev/null \
  || fail "the packaged metainfo is not valid"
desktop-file-validate "$root/usr/share/applications/zolt2.desktop" || fail "the packaged desktop entry is not valid"
out=$(printf '2000 Esc\n' | "$root/usr/bin/zolt2-script" -) || fail "the packaged zolt2-script failed"
grep -q 'ZOLT 2 version 2.0' <<<"$out" || fail "the packaged zolt2-script wrote no exit text"
"$root/usr/bin/zolt2-server" --version | grep -q '2.0' || fail "the packaged zolt2-server does not run"
echo "check-package: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB, installs $(grep -o 'Installed-Size: [0-9]*' <<<"$info" | cut -d' ' -f2) KiB) is complete"
