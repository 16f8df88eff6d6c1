#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite: the normal build (whose
# tests include the web build's, label "web": the site built, its WebAssembly runner compared
# with the native one, the page played in headless Chromium; then the checks that the README
# pictures are up to date and that the .deb is complete, the release build, and the stress run
# of the real program's ways out on a busy machine), the AddressSanitizer +
# UndefinedBehaviorSanitizer checking build, and the ThreadSanitizer build of the threaded parts
# and the real program, then a bounded run of the key-script fuzzer (ZOLT_FUZZ_SECONDS, default 30).
# Stops at the first failure. Usage: tools/test.sh [--quick]   (--quick: the normal build only)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh test
jobs=$(nproc)

run_preset() {
  local preset=$1; shift
  echo "== $preset" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" "$@"
}

run_preset dev
[ "${1:-}" = --quick ] && exit 0
tools/make-pictures.sh --check
tools/check-package.sh build/dev
# The software centre's metainfo, as a distribution's checks read it (no network).
appstreamcli validate --no-net packaging/org.example.zolt2.metainfo.xml
for picture in $(grep -o 'docs/[a-z-]*\.png' packaging/org.example.zolt2.metainfo.xml); do
  [ -f "$picture" ] || { echo "test.sh: the metainfo shows $picture, which the pictures do not include" >&2; exit 1; }
done
# The optimised build that tools/play.sh and the install make, warnings as errors too.
echo "== release" >&2
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs" >/dev/null
build/dev/bin/e2e_exit_stress  # every way out, 22 games on a busy machine: about two minutes
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 run_preset asan-ubsan
# The real program's threads (tick, audio, signals) under ThreadSanitizer: the threaded unit tests
# and the end-to-end games; the exit-timing tests are left out, as the sanitizer's own exit
# work takes longer than their bound, and so is the 3840 x 2160 screen of the scale modes, whose
# pixel-by-pixel checks of three 4K pictures take over two minutes instrumented (the same window
# code runs under the sanitizer on the three smaller screens).
TSAN_OPTIONS=halt_on_error=1 run_preset tsan -L "threads|e2e" -E "BreakPaths|Uhd3840x2160"
echo "== fuzz" >&2
tools/fuzz.sh "${ZOLT_FUZZ_SECONDS:-30}"
