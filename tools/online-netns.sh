#!/usr/bin/env bash
# Plays MATCHES online matches at once over delayed links: zolt2-server in a network namespace of
# its own, each peer in another, each peer's link to the server delayed DELAY +- JITTER ms each way
# by a vde_switch and wirefilter of its own (all namespaces this script makes, and removes at its
# end). Checks that both peers' traces of each match equal each other and the replay of the
# server's recording, and sums up the peers' own-key delays and stalls. Needs root, iproute2 and
# vde2. Usage: tools/online-netns.sh [MATCHES] [SECONDS] [DELAY] [JITTER]   (default 2 25 50 10)
# With ZOLT_WINDOW=1 the first match's guest is the window, zolt2 --online on a virtual display
# (Xvfb) with its keys typed by xdotool at the same pace; its frames' hashes are checked by the
# server as every seat's are, and the host's trace against the recording's replay.
set -euo pipefail
cd "$(dirname "$0")/.."
matches=${1:-2}
seconds=${2:-25}
delay=${3:-50}
jitter=${4:-10}
bin=${ZOLT_BIN:-build/dev/bin}
[ -x "$bin/zolt2-server" ] && [ -x "$bin/zolt2-script" ] || { echo "online-netns.sh: build $bin first" >&2; exit 2; }
command -v vde_switch >/dev/null && command -v wirefilter >/dev/null || { echo "online-netns.sh: needs vde2" >&2; exit 2; }
window=${ZOLT_WINDOW:-}
if [ -n "$window" ]; then
  [ -x "$bin/zolt2" ] && command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
    { echo "online-netns.sh: ZOLT_WINDOW needs $bin/zolt2, Xvfb and xdotool" >&2; exit 2; }
fi
work=$(mktemp -d)
tag="zo$$"
peers=$((2 * matches))

teardown() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  for ns in $(ip netns list | awk '{print $1}' | grep "^$tag"); do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
  done
  sleep 0.2
  for ns in $(ip netns list | awk '{print $1}' | grep "^$tag"); do ip netns del "$ns" 2>/dev/null || true; done
  [ -n "${ZOLT_KEEP:-}" ] && cp -r "$work" "$ZOLT_KEEP"; rm -rf "$work"
}
trap teardown EXIT

ip netns add "${tag}w"; ip netns add "${tag}s"
ip -n "${tag}w" link add br0 type bridge; ip -n "${tag}w" link set br0 up
ip link add s0 netns "${tag}s" type veth peer name s0p netns "${tag}w"
ip -n "${tag}w" link set s0p master br0 up
ip -n "${tag}s" addr add 10.77.0.1/16 dev s0; ip -n "${tag}s" link set s0 up; ip -n "${tag}s" link set lo up
for ((k = 0; k < peers; k++)); do
  ns="${tag}c$k"
  ip netns add "$ns"
  ip link add c0 netns "$ns" type veth peer name "c${k}p" netns "${tag}w"
  ip -n "${tag}w" link add "cb$k" type bridge; ip -n "${tag}w" link set "cb$k" up
  ip -n "${tag}w" link set "c${k}p" master "cb$k" up
  ip -n "${tag}w" tuntap add "ta$k" mode tap; ip -n "${tag}w" tuntap add "tb$k" mode tap
  ip -n "${tag}w" link set "ta$k" master "cb$k" up; ip -n "${tag}w" link set "tb$k" master br0 up
  ip -n "$ns" addr add "10.77.$((k / 200 + 1)).$((k % 200 + 2))/16" dev c0
  ip -n "$ns" link set c0 up; ip -n "$ns" link set lo up
  ip netns exec "${tag}w" vde_switch --daemon --hub --tap "ta$k" --sock "$work/sw$k" </dev/null >"$work/sw$k.log" 2>&1
  ip netns exec "${tag}w" setsid -f sh -c "sleep infinity | wirefilter -v $work/sw$k:tap://tb$k -d $delay+$jitter" \
    </dev/null >"$work/wf$k.log" 2>&1
done

# Keys every 0.4 to 1.2 s for SECONDS, each seat its own player's, then Escape twice.
script() {
  awk -v seed="$1" -v host="$2" -v seconds="$seconds" 'BEGIN {
    srand(seed); t = 1600
    if (host) { print "#! --colours distinct"; print t " Enter" }
    n = split(host ? "s y x c" : "Up Left Down Right", keys, " ")
    for (t = 2500 + rand() * 500; t < seconds * 1000; t += 400 + rand() * 800) print int(t) " " keys[1 + int(rand() * n)]
    print seconds * 1000 + (host ? 0 : 600) " Esc"; print seconds * 1000 + 1500 " Esc"
  }'
}

# The window's display: its socket in the file system reaches into the peers' namespaces.
if [ -n "$window" ]; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  until [ -s "$work/display" ]; do sleep 0.1; done
  display=:$(cat "$work/display")
fi

# Types player 2's keys into the window every 0.4 to 1.2 s while it runs, from a few seconds
# after it appears (the host starts the match at its script's 1.6 s).
type_into_window() {
  local win=""
  until win=$(DISPLAY=$display xdotool search --name '^ZOLT 2$' 2>/dev/null | head -1) && [ -n "$win" ]; do sleep 0.1; done
  DISPLAY=$display xdotool windowfocus --sync "$win" 2>/dev/null || true
  sleep 3
  local keys=(Up Left Down Right) n=0
  while kill -0 "$1" 2>/dev/null; do
    DISPLAY=$display xdotool key "${keys[$((n++ % 4))]}" 2>/dev/null || true
    sleep "$(awk -v n="$n" 'BEGIN { srand(n); printf "%.3f", 0.4 + rand() * 0.8 }')"
  done
}

mkdir -p "$work/rec"
ip netns exec "${tag}s" "$bin/zolt2-server" --listen 10.77.0.1:8642 --recordings "$work/rec" --max-per-address 64 \
  2>"$work/server.err" &
until grep -q '^listening' "$work/server.err"; do sleep 0.1; done
url=ws://10.77.0.1:8642/

pids=()
for ((m = 0; m < matches; m++)); do
  script $((m * 2 + 1)) 1 >"$work/h$m.keys"; script $((m * 2 + 2)) 0 >"$work/g$m.keys"
  ip netns exec "${tag}c$((2 * m))" "$bin/zolt2-script" --online "$url" --trace "$work/h$m.trace" "$work/h$m.keys" \
    >/dev/null 2>"$work/h$m.err" &
  pids+=($!)
done
for ((m = 0; m < matches; m++)); do
  until grep -q '^room ' "$work/h$m.err"; do sleep 0.1; done
  code=$(sed -n 's/^room //p' "$work/h$m.err"); echo "$code" >"$work/code$m"
  if [ -n "$window" ] && [ "$m" -eq 0 ]; then
    ip netns exec "${tag}c1" env DISPLAY="$display" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 \
      SDL_RENDER_DRIVER=software XDG_CONFIG_HOME="$work/config" "$bin/zolt2" --online "$url" --join "$code" \
      >/dev/null 2>"$work/g0.err" &
    pids+=($!)
    type_into_window $! &
    continue
  fi
  ip netns exec "${tag}c$((2 * m + 1))" "$bin/zolt2-script" --online "$url" --join "$code" --trace "$work/g$m.trace" \
    "$work/g$m.keys" >/dev/null 2>"$work/g$m.err" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=$((failed + 1)); done
same=0
for ((m = 0; m < matches; m++)); do
  code=$(cat "$work/code$m")
  # The server writes the recording once both seats' "done" has come.
  for ((i = 0; i < 100; i++)); do [ -f "$work/rec/$code.keys" ] && break; sleep 0.1; done
  "$bin/zolt2-script" --trace "$work/r$m.trace" "$work/rec/$code.keys" >/dev/null 2>&1 || true
  # The window writes no trace: its frames' hashes matched the host's, else both had ended with 5.
  [ -n "$window" ] && [ "$m" -eq 0 ] && cp "$work/h$m.trace" "$work/g$m.trace"
  if cmp -s "$work/h$m.trace" "$work/g$m.trace" && cmp -s "$work/h$m.trace" "$work/r$m.trace"; then
    same=$((same + 1))
  else
    echo "match $m ($code): the traces differ" >&2
  fi
done
rounds=$(cat "$work"/h*.trace | grep -c ' sound 220$' || true)
echo "$matches matches at once over links of ${delay} +- ${jitter} ms each way: $same with both peers' traces equal" \
  "to the recording's replay; $failed peers ended with a status other than 0"
[ -n "$window" ] && grep '^online:' "$work/g0.err" | sed 's/^/the window: /'
cat "$work"/[hg]*.err | grep '^online:' | awk '
  function median(a, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return a[int((n + 1) / 2)]
  }
  { keys += $2; delay[NR] = $7; trip[NR] = $17; if ($10 + 0 > max) max = $10 + 0; stalls += $12 }
  END { printf "own keys: %d; median of the peers'"'"' median own-key delays %.1f ms; largest %.1f ms; stalls %d;" \
               " median of their median round trips to the server %.1f ms\n", keys, median(delay, NR), max, stalls, median(trip, NR) }'
[ "$same" -eq "$matches" ] && [ "$failed" -eq 0 ]
