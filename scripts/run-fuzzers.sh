#!/usr/bin/env bash
# Runs each fuzz target of tests/fuzz for SECONDS (60 unless given), two at a time, from its seed corpus in
# tests/fuzz/corpus/NAME; new inputs go to build/fuzz/corpus/NAME, never into the tree. Fails when any
# target crashes, leaks, runs out of memory or hangs on an input (more than 10 s); the input that did it
# is left in build/fuzz/artifacts/. Usage: scripts/run-fuzzers.sh [SECONDS] [BUILD_DIR].
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build/fuzz}
targets=(fuzz_save_record fuzz_clip_file fuzz_driver_line fuzz_svg_file)
mkdir -p "$build/artifacts"
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1
pids=() status=0
run() {
  local t=$1
  mkdir -p "$build/corpus/$t"
  "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" "$build/corpus/$t" "tests/fuzz/corpus/$t" \
    >"$build/$t.log" 2>&1
}
for t in "${targets[@]}"; do
  run "$t" &
  pids+=($!)
  # Two targets at a time: the third starts when one of the first two is done.
  if [ ${#pids[@]} -ge 2 ]; then
    wait -n || status=1
    pids=($(jobs -pr))
  fi
done
for p in $(jobs -pr); do wait "$p" || status=1; done
for t in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$t.log" | grep -o '[0-9]*$' || echo '?')
  if grep -qE 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer)|SUMMARY: UndefinedBehaviorSanitizer|runtime error' "$build/$t.log"; then
    echo "$t: FAILED after $runs runs (see $build/$t.log)"
    grep -m5 -E 'ERROR|SUMMARY|runtime error|Test unit written' "$build/$t.log" || true
    status=1
  else
    echo "$t: $runs runs in ${seconds} s, no crash, leak or hang"
  fi
done
exit $status
