#!/usr/bin/env bash
# The whole leave sweep (tests/e2e/leave_sweep_test.cpp): every line of the solution path left at every
# moment of its table, continued in a new process and finished, once without adverts (--services none) and
# once with the simulated ones, in JOBS parallel runs of the release build. Prints each way's figures: points
# tried, points that could not finish (each listed), the detours met by kind, and the wall time.
# Usage: scripts/leave-sweep.sh [BUILD_PRESET] (default release).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
jobs=${JOBS:-6}
bash scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$jobs" --target bg_tests bramblegate
out=$(mktemp -d /tmp/bg-leave-sweep-XXXXXX)
trap 'rm -rf "$out"' EXIT
status=0
for adverts in 0 1; do
  way=$([ "$adverts" = 1 ] && echo "with simulated adverts" || echo "without adverts (--services none)")
  start=$(date +%s)
  pids=()
  for ((k = 0; k < jobs; k++)); do
    BG_LEAVE_SWEEP_ALL=1 BG_LEAVE_SWEEP_ADVERTS=$adverts BG_LEAVE_SWEEP_SHARD="$k/$jobs" \
      "build/$preset/tests/bg_tests" --gtest_filter='LeaveSweep.*' >"$out/$adverts-$k.txt" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  seconds=$(($(date +%s) - start))
  echo "leave sweep $way, $jobs runs, $seconds s wall time:"
  cat "$out/$adverts"-*.txt | awk '
    /^leave sweep counts:/ {
      tried += $5; failed += $7
      for (i = 8; i + 2 <= NF; i += 3) { points[$i] += $(i + 1); lines[$i] += $(i + 2) }
    }
    /^  line / { print "  could not finish: " substr($0, 3) }
    END {
      printf "  %d points tried, %d could not finish\n", tried, failed
      for (k in points) printf "  detour %s: at %d points, %d lines played again\n", k, points[k], lines[k]
    }'
done
exit $status
