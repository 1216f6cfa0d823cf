#!/usr/bin/env bash
# Runs every benchmark program of a build folder and prints the medians.
set -euo pipefail
build=${1:-build/release}
for b in "$build"/bench/*_bench; do
  echo "== $(basename "$b")"
  "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>&1 | grep -E 'median|^BM_|Run on|CPU' || true
done
