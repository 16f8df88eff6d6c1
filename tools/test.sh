#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite: the normal build (whose
# tests include the web build's, label "web": the site built, its WebAssembly runner compared
# with the native one, the page played in headless Chromium), the checks that the pictures of
# the README and docs/ are up to date and that the .deb is complete, the release build, the
# stress run of the real program's ways out on a busy machine, the AddressSanitizer +
# UndefinedBehaviorSanitizer checking build, and the ThreadSanitizer build of the threaded parts
# and the real program, then a bounded run of the key-script fuzzer (ZOLT_FUZZ_SECONDS, default 30).
# Stops at the first failure. Usage: tools/test.sh [--quick]   (--quick: the normal build only)
#
# The long comparisons run a fixed sample here; ZOLT_TEST_FULL=1 runs each in full (or set one):
#   ZOLT_WEB_MATCHES     random matches compared natively and in WebAssembly (60; full 300)
#   ZOLT_SOAK_MATCHES    random whole matches of the soak (50; full 1000)
#   ZOLT_SOFT_MATCHES    random matches with the software extended type (20; full 100)
#   ZOLT_STRESS_RUNS     games of the exit stress run (11, every way out once; full 22, twice)
# ZOLT_TEST_JOBS sets how many tests and compilers run at once (default: the processors).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh test
jobs=${ZOLT_TEST_JOBS:-$(nproc)}
if [ "${ZOLT_TEST_FULL:-}" = 1 ]; then
  export ZOLT_WEB_MATCHES=${ZOLT_WEB_MATCHES:-300} ZOLT_SOAK_MATCHES=${ZOLT_SOAK_MATCHES:-1000}
  export ZOLT_SOFT_MATCHES=${ZOLT_SOFT_MATCHES:-100} ZOLT_STRESS_RUNS=${ZOLT_STRESS_RUNS:-22}
fi
export ZOLT_STRESS_RUNS=${ZOLT_STRESS_RUNS:-11}

# Each stage's output goes to build/test-logs/STAGE.log when it runs beside others; its time is
# reported as it ends. Background stages run in process groups of their own (job control), so
# that a failure or Ctrl+C ends all of them.
set -m
logs=build/test-logs
mkdir -p "$logs"
declare -A pids=() began=()
trap 'for p in "${pids[@]}"; do kill -- -"$p" 2>/dev/null || true; done' EXIT
t0=$SECONDS

note() { echo "== $* ($((SECONDS - t0)) s in)" >&2; }
build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j"$jobs"
}
# Runs the rest of the line as stage NAME in the background.
start() {
  local name=$1; shift
  note "$name started"
  began[$name]=$SECONDS
  "$@" >"$logs/$name.log" 2>&1 &
  pids[$name]=$!
}
# Waits for stage NAME; on failure shows its log and stops.
finish() {
  local name=$1 status=0
  wait "${pids[$name]}" || status=$?
  unset "pids[$name]"
  if [ "$status" -ne 0 ]; then
    tail -n 200 "$logs/$name.log" >&2
    echo "test.sh: $name failed (status $status; the whole log: $logs/$name.log)" >&2
    exit 1
  fi
  grep -h -E "tests passed|Total Test time" "$logs/$name.log" >&2 || true
  note "$name passed in $((SECONDS - began[$name])) s"
}

note "dev build"
build_preset dev
if [ "${1:-}" = --quick ]; then
  ctest --preset dev -j"$jobs"
  exit 0
fi

# The other builds compile while the normal build's tests run, at a lower priority so that the
# tests' real-time games keep the processors they ask for.
other_builds() {
  renice -n 10 -p "$BASHPID" >/dev/null  # what it starts inherits this
  # (Not the pictures preset: the web site's build, one of the tests, makes that one.)
  for preset in release asan-ubsan tsan fuzz; do
    echo "== build $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j"$jobs"
  done
}
start builds other_builds

note "dev tests"
ctest --preset dev -j"$jobs"
note "dev tests done"
# Nothing else runs now: the builds still going get their full share of a busy machine back
# (a user's own processes may only be reniced up: for one that is not root this stays as it is).
renice -n 0 -g "${pids[builds]}" >/dev/null 2>&1 || true
finish builds

tools/make-pictures.sh --check
tools/check-package.sh build/dev
# The software centre's metainfo, as a distribution's checks read it (no network).
appstreamcli validate --no-net packaging/org.example.zolt2.metainfo.xml
for picture in $(grep -o 'docs/[a-z-]*\.png' packaging/org.example.zolt2.metainfo.xml); do
  [ -f "$picture" ] || { echo "test.sh: the metainfo shows $picture, which the pictures do not include" >&2; exit 1; }
done

# Every way out under a load it makes itself (a busy process on every processor but one), so it
# runs alone: about a minute for the eleven ways out once each.
note "exit stress"
build/dev/bin/e2e_exit_stress
note "exit stress done"

# The sanitizer builds' tests and the fuzzer side by side, the processors shared between them.
# AddressSanitizer + UndefinedBehaviorSanitizer: every test but the web ones (what they check is
# the native runner, which the rest covers) and the three long real-time recorded matches
# (RecordedMatch.*, a minute or more each): what they run under the sanitizer is the desktop
# loop, the recording's writer and the replay's reader, which the shorter end-to-end games
# (among them a recording cut short by SIGTERM and a replayed computer game) and the scripted
# runner's recording and replay tests run too; a longer game is the same code more often. The
# recorded matches still run in the normal build above. Nor the scale modes stepped through on the
# 3840 x 2160 screen: each of its screenshots is 25 MB checked pixel by pixel, too slow
# instrumented on a busy machine to catch a mode's note in its second and a half; the same modes
# and notes are checked under the sanitizer on the smaller screens, and on this one above.
half=$(( jobs > 1 ? jobs / 2 : 1 ))
start asan-ubsan env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --preset asan-ubsan -j"$half" -E "^RecordedMatch\.|ScalingOnScreen.*Uhd3840x2160"
# The real program's threads (tick, audio, signals) under ThreadSanitizer: the threaded unit tests
# and the end-to-end games. Left out (all of them run in the normal build above):
# - the exit-timing tests (BreakPaths), as the sanitizer's own exit work takes longer than their
#   bound;
# - the scale modes stepped through on each screen (ScalingOnScreen), whose pixel-by-pixel checks
#   of each screenshot are too slow instrumented, on a busy machine, to catch the mode's note in
#   its second and a half (the same window code, every mode and the scale key, runs under the
#   sanitizer in the laptop screen's tests, ScalingOnALaptop, and the scale key's own test);
# - the long recorded matches: the threads they run are the ones every other game runs, for longer;
# - the games whose checks are the real clock's: the passes' lengths measured on the speaker
#   (MovesAlternate...), the length of a pause in play, in a countdown and in a crash sequence
#   (DesktopPause.APause...), the clicks counted in stretches of 800 ms at each volume
#   (TheVolumeScales...), and a computer match that must keep in step with the virtual
#   clock's frame for frame (PlaysAgainstTheComputer): the sanitizer slows the game several
#   times over, so they would measure it. Their threads and the pause's run in the games kept
#   here: the pause on focus loss, F1, the volume and mute kept, the settings, the replays.
start tsan env TSAN_OPTIONS=halt_on_error=1 \
  ctest --preset tsan -j"$half" -L "threads|e2e" \
  -E "BreakPaths|ScalingOnScreen|^RecordedMatch\.|MovesAlternate|DesktopPause\.APause|TheVolumeScales|PlaysAgainstTheComputer"
# The fuzzer's build was made with the others; fuzz.sh finds it up to date.
start fuzz tools/fuzz.sh "${ZOLT_FUZZ_SECONDS:-30}"
finish fuzz
# The settings file's reader and writer, fuzzed on their own for as long.
start settings-fuzz env ZOLT_FUZZ_TARGET=settings tools/fuzz.sh "${ZOLT_FUZZ_SECONDS:-30}"
finish settings-fuzz
finish asan-ubsan
finish tsan

# Two online matches at once over links delayed 50 +- 10 ms each way, in network namespaces of
# its own (root only): both peers' traces equal to the recording's replay.
if [ "$(id -u)" -eq 0 ]; then
  note "online matches over delayed links"
  tools/online-netns.sh 2 15 50 10
fi
note "all passed"
