#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that every file is where a desktop
# expects it and works: the programs, the desktop entry, the software centre's metainfo, the icon
# and the manual page.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install test: $*" >&2; exit 1; }
for f in bin/zolt2 bin/zolt2-script bin/zolt2-server share/applications/zolt2.desktop share/metainfo/org.example.zolt2.metainfo.xml \
         share/icons/hicolor/96x96/apps/zolt2.png share/man/man6/zolt2.6.gz share/man/man6/zolt2-script.6.gz share/man/man6/zolt2-server.6.gz \
         share/doc/zolt2/copyright share/doc/zolt2/changelog.gz; do
  [ -e "$prefix/$f" ] || fail "$f is missing"
done
[ -x "$prefix/bin/zolt2" ] || fail "bin/zolt2 is not executable"

# The desktop entry starts the program by the name the package installs.
grep -qx 'Exec=zolt2' "$prefix/share/applications/zolt2.desktop" || fail "the desktop entry does not run zolt2"
grep -qx 'Icon=zolt2' "$prefix/share/applications/zolt2.desktop" || fail "the desktop entry names no icon"
grep -qx 'Exec=zolt2 --computer 2 --level easy' "$prefix/share/applications/zolt2.desktop" || fail "the desktop entry has no action to play against the computer"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/zolt2.desktop" || fail "the desktop entry is not valid"
fi

# The software centre finds the game by its metainfo, which launches the desktop entry installed.
metainfo="$prefix/share/metainfo/org.example.zolt2.metainfo.xml"
grep -q '<launchable type="desktop-id">zolt2.desktop</launchable>' "$metainfo" \
  || fail "the metainfo does not launch zolt2.desktop"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >/dev/null || fail "the metainfo is not valid"
fi

# The icon is a 96 x 96 PNG with a transparent background (the ball preview, magnified).
head -c 8 "$prefix/share/icons/hicolor/96x96/apps/zolt2.png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' \
  || fail "the icon is not a PNG"
size=$(od -An -tu1 -j16 -N8 "$prefix/share/icons/hicolor/96x96/apps/zolt2.png" | tr -s ' ')
[ "$size" = " 0 0 0 96 0 0 0 96" ] || fail "the icon is not 96 x 96 ($size)"

# The icon in the sizes a desktop asks for, each a PNG of its size.
for side in 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${side}x${side}/apps/zolt2.png"
  [ -e "$icon" ] || fail "the ${side} x ${side} icon is missing"
  size=$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ')
  [ "$size" = "$(printf ' 0 0 %d %d 0 0 %d %d' $((side / 256)) $((side % 256)) $((side / 256)) $((side % 256)))" ] \
    || fail "the ${side} pixel icon is $size"
done
# Debian's copyright file names the licence the metainfo states, and the changelog reads.
grep -q '^License: Expat$' "$prefix/share/doc/zolt2/copyright" || fail "the copyright file names no licence"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metainfo names no licence"
gzip -dc "$prefix/share/doc/zolt2/changelog.gz" | grep -q '^zolt2 (2.0) ' || fail "the changelog has no entry for 2.0"

# The manual page is gzipped troff with the sections users look for.
page=$(gzip -dc "$prefix/share/man/man6/zolt2.6.gz")
for section in NAME SYNOPSIS KEYS "EXIT STATUS" "THE SCRIPTED RUNNER" "PLAYING ONLINE"; do
  grep -q "^\.SH \"\?$section" <<<"$page" || fail "the manual page has no $section section"
done

# The installed scripted runner plays: Escape on the setup screen ends with the exit text.
out=$(printf '2000 Esc\n' | "$prefix/bin/zolt2-script" -) || fail "the installed zolt2-script failed"
grep -q 'ZOLT 2 version 2.0' <<<"$out" || fail "the installed zolt2-script wrote no exit text"
echo "install test: all files in place under a scratch prefix"
