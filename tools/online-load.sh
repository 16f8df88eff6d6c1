#!/usr/bin/env bash
# Measures one zolt2-server process on one core: ROOMS rooms with both seats connected, PLAYING
# of them typing keys (about 3 a second a seat) and sending a hash every 125 ms for SECONDS; the
# key relay's latency from one seat's send to the other seat's receipt (p50, p99, max), and the
# server's memory per room. The load comes from PROCESSES load processes on other cores, all on
# loopback. Usage: tools/online-load.sh [ROOMS] [PLAYING] [SECONDS] [PROCESSES] [zolt2-server options...]
# ZOLT_SERVER_BIN measures another zolt2-server build instead of this tree's (to compare two).
# ZOLT_SERVER_CORE (default 0) is the server's core, ZOLT_LOAD_CORES (default every other core, a
# taskset list such as 11-13) the load processes', one core each in turn.
set -euo pipefail
cd "$(dirname "$0")/.."
rooms=${1:-9900}
playing=${2:-2000}
seconds=${3:-20}
processes=${4:-4}
shift 4 || shift $#
cmake --preset release >/dev/null
cmake --build --preset release -j"${ZOLT_JOBS:-5}" --target zolt2-server zolt2-online-load >/dev/null
bin=build/release/bin
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
# The server alone on its core, the load processes on the others.
server_core=${ZOLT_SERVER_CORE:-0}
load_cores=()
for part in $(echo "${ZOLT_LOAD_CORES:-0-$(($(nproc) - 1))}" | tr , ' '); do
  for ((c = ${part%-*}; c <= ${part#*-}; c++)); do [ "$c" -eq "$server_core" ] || load_cores+=("$c"); done
done
taskset -c "$server_core" "${ZOLT_SERVER_BIN:-$bin/zolt2-server}" --listen 127.0.0.1:0 --max-rooms 20000 "$@" 2>"$work/server.err" &
server=$!
until grep -q '^listening' "$work/server.err" 2>/dev/null; do sleep 0.1; done
port=$(sed -n 's/^listening 127.0.0.1://p' "$work/server.err")
rss() { awk '/^VmRSS/ {print $2}' "/proc/$server/status"; }
before=$(rss)
pids=()
for ((p = 0; p < processes; p++)); do
  share=$((rooms / processes)); play=$((playing / processes))
  taskset -c "${load_cores[p % ${#load_cores[@]}]}" "$bin/zolt2-online-load" "$port" "$share" "$play" "$seconds" $((p + 1)) \
    "$work/latency-$p" >"$work/load-$p.out" 2>"$work/load-$p.err" &
  pids+=($!)
done
until [ "$(cat "$work"/load-*.out 2>/dev/null | grep -c '^ready')" -eq "$processes" ]; do sleep 0.2; done
# Every load process starts its play at once.
kill -USR1 "${pids[@]}"
sleep 1
held=$(rss)
cpu_held=$(awk '{print $14 + $15}' "/proc/$server/stat")
cat "$work"/load-*.out | grep '^ready'
# The server's CPU over 8 s in the middle of the measured play (which starts 2 s after the start, 1 s before this).
tick=$(getconf CLK_TCK)
middle=$((seconds > 10 ? 1 + (seconds - 8) / 2 : 1))
sleep "$middle"
load_cpu() { local sum=0 pid; for pid in "${pids[@]}"; do sum=$((sum + $(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0))); done; echo $sum; }
# The core's busy time from /proc/stat (user, nice, system, irq, softirq): more than the
# server's own is other processes' time on its core.
core_busy() { awk -v c="cpu$server_core" '$1 == c {print $2 + $3 + $4 + $7 + $8}' /proc/stat; }
cpu_a=$(awk '{print $14 + $15}' "/proc/$server/stat"); load_a=$(load_cpu); core_a=$(core_busy)
sleep 8
cpu_b=$(awk '{print $14 + $15}' "/proc/$server/stat"); load_b=$(load_cpu); core_b=$(core_busy)
echo "core $server_core busy $(( (core_b - core_a) * 100 / (8 * tick) )) % of the 8 s, the server's share of it below"
echo "server CPU in 8 s of play: $(( (cpu_b - cpu_a) * 100 / (8 * tick) )) % of its core (core $server_core);" \
  "the load processes' $(( (load_b - load_a) * 100 / (8 * tick * processes) )) % each on average (cores ${load_cores[*]})"
for pid in "${pids[@]}"; do wait "$pid"; done
playing_rss=$(rss)
cat "$work"/load-*.out | grep '^measured'
cpu=$(awk '{print $14 + $15}' "/proc/$server/stat")
echo "server: memory ${before} kB empty, ${held} kB with the rooms open, ${playing_rss} kB after playing;" \
  "$(( (held - before) * 1024 / rooms )) bytes a room held, $(( (playing_rss - before) * 1024 / rooms )) bytes a room after play"
echo "server CPU time: $((cpu_held / tick)) s opening the rooms, $(((cpu - cpu_held) / tick)) s while $playing played for $((seconds + 2)) s"
cat "$work"/latency-* | sort -n | awk '{a[NR] = $1} END {
  printf "key relay over %d keys: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", NR, a[int(NR * 0.5)] / 1000,
         a[int(NR * 0.99)] / 1000, a[NR] / 1000 }'
grep -h -v '^$' "$work"/load-*.err | sort | uniq -c | sort -rn | head -5 || true
