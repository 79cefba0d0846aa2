#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/ (built with Clang and -DINKBLADE_FUZZ=ON).
#
#   scripts/fuzz.sh [target|all] [seconds]   a campaign: each target for `seconds` (600),
#                                            FUZZ_JOBS targets at a time (1), at low priority
#   scripts/fuzz.sh --smoke [build dir]      each target over its seeds plus a few seconds
#                                            of fixed-seed fuzzing (the test command's run)
#   scripts/fuzz.sh --list                   the targets
#
# FUZZ_BUILD=<dir> runs the targets already built in <dir>/fuzz/ instead of building
# build/clang first (a campaign from a copy, while the tree is rebuilt).
# Seeds: fuzz/corpus/<target>/ and the resource folders below. A campaign keeps what it
# finds in build/fuzz-work/<target>/ (never in the repository) and its log beside it;
# a crash is written there as crash-<hash>. Once the fault is fixed, copy the input into
# fuzz/corpus/<target>/ so every smoke run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A seeds=(
  [save_record]=""
  [config_cache]=""
  [object_template]="resources/Levels resources/Prefabs resources/Scenes"
  [animator_controller]="resources/Animations"
  [material]="resources/Materials"
  [data_asset]="resources/Data"
  [level_bundle]="resources/Data"
  [weak_encrypter]=""
  [command_line]=""
  [replay_file]="tests/replays"
)
targets() { printf '%s\n' "${!seeds[@]}" | sort; }
dict_of() { [ "$1" = command_line ] && echo fuzz/command_line.dict || echo fuzz/json.dict; }

build=${FUZZ_BUILD:-build/clang}
ensure_build() {
  [ -z "${FUZZ_BUILD:-}" ] || return 0
  if [ ! -f "$build/CMakeCache.txt" ] || ! grep -q '^INKBLADE_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DINKBLADE_WERROR=ON -DINKBLADE_BENCH=OFF -DINKBLADE_FUZZ=ON >/dev/null
  fi
  cmake --build "$build" --target $(targets | sed 's/^/fuzz_/') >/dev/null
}

# run <target> <log> <libFuzzer flags...>: the target over a scratch corpus and its seeds.
run() {
  local target=$1 log=$2
  shift 2
  local work=$build/fuzz-work/$target
  mkdir -p "$work/corpus"
  # shellcheck disable=SC2086
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/fuzz_$target" -dict="$(dict_of "$target")" -artifact_prefix="$work/" \
    -print_final_stats=1 "$@" "$work/corpus" "fuzz/corpus/$target" ${seeds[$target]} \
    >"$log" 2>&1
}

# summary <target> <log> <status>: executions, and the crash if there was one.
summary() {
  local runs
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$2" | grep -oE '[0-9]+$' || echo "?")
  if [ "$3" -eq 0 ]; then
    printf '%-20s %10s executions, no crash\n' "$1" "$runs"
  else
    printf '%-20s FAILED (exit %s), log: %s\n' "$1" "$3" "$2"
    grep -E 'ERROR: |broken promise|Test unit written|terminate called|what\(\)' "$2" | head -5
  fi
}

case "${1:-all}" in
--list)
  targets
  ;;
--smoke)
  build=${2:-build/clang}
  ensure_build
  failed=0
  for target in $(targets); do
    log=$build/fuzz-work/$target.smoke.log
    mkdir -p "$build/fuzz-work"
    status=0
    run "$target" "$log" -seed=1 -max_total_time=3 -timeout=60 -rss_limit_mb=2048 || status=$?
    summary "$target" "$log" "$status"
    [ "$status" -eq 0 ] || failed=1
  done
  exit $failed
  ;;
*)
  which=${1:-all}
  seconds=${2:-600}
  list=$(targets)
  if [ "$which" != all ]; then
    [ -n "${seeds[$which]+x}" ] || { echo "unknown target '$which' (see --list)"; exit 2; }
    list=$which
  fi
  ensure_build
  mkdir -p "$build/fuzz-work"
  rm -f "$build/fuzz-work/summary.txt"
  for target in $list; do
    while [ "$(jobs -rp | wc -l)" -ge "${FUZZ_JOBS:-1}" ]; do wait -n || true; done
    (
      renice -n 19 "$BASHPID" >/dev/null  # the machine is shared: fuzz in its spare time
      log=$build/fuzz-work/$target.log
      status=0
      run "$target" "$log" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 || status=$?
      summary "$target" "$log" "$status" | tee -a "$build/fuzz-work/summary.txt"
    ) &
  done
  wait
  ! grep -q FAILED "$build/fuzz-work/summary.txt" 2>/dev/null
  ;;
esac
