#!/usr/bin/env bash
# Soak run: plays N level cycles headless with the built-in player in a fresh data folder
# and prints the process's peak resident memory every STEP levels, so a slow creep shows
# as a rising line. Usage: scripts/soak.sh [levels (10000)] [step (500)] [binary]
# (binary default: the release build, built first if missing).
# Beside the peak it prints the anonymous resident memory (heap, stacks, private maps):
# on a machine short of memory the kernel drops and reloads pages of the shared
# libraries, which moves the peak by a megabyte either way; the anonymous part is what
# the program itself holds.
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-10000}
step=${2:-500}
bin=${3:-build/release/app/inkblade}
if [ ! -x "$bin" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target inkblade
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bin" --headless --autoplay --levels "$levels" --seed 1 --data-dir "$data" \
  --report "$data/report.json" >"$data/stdout.txt" 2>&1 &
pid=$!

# Levels played so far: each cycle ends with a level-end or a level-fail event.
played() { grep -c -E '"name":"(level_end|vt_level_fail)"' "$data/analytics.jsonl" 2>/dev/null || true; }
peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true; }
anon_kb() { awk '/^RssAnon:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true; }

start=$SECONDS
next=$step
printf '%8s %12s %12s %10s\n' level peak_rss_kb anon_rss_kb seconds
while kill -0 "$pid" 2>/dev/null; do
  n=$(played)
  if [ "${n:-0}" -ge "$next" ]; then
    kb=$(peak_kb)
    [ -n "$kb" ] || break
    printf '%8d %12d %12d %10d\n' "$next" "$kb" "$(anon_kb)" $((SECONDS - start))
    next=$((next + step))
  elif [ "${n:-0}" -ge $((levels - 30)) ]; then
    sleep 0.02  # the process exits right after its last level: do not miss it
  else
    sleep 0.2
  fi
done
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  echo "inkblade exited with $status:"
  tail -20 "$data/stdout.txt"
  exit "$status"
fi
echo "played $(played) levels"
