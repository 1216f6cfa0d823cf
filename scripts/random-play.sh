#!/usr/bin/env bash
# The long random-play run: an hour of virtual play (or MINUTES) by the seeded random player of
# tests/e2e/random_play_test.cpp, with the game built under AddressSanitizer and UndefinedBehaviorSanitizer.
# Usage: scripts/random-play.sh [SEED] [MINUTES]. A failure names the seed and writes the script it played.
set -euo pipefail
cd "$(dirname "$0")/.."
seed=${1:-$(date +%s)}
minutes=${2:-60}
bash scripts/install-deps.sh
cmake --preset sanitizers >/dev/null
cmake --build --preset sanitizers -j"${JOBS:-$(nproc)}" --target bg_tests bramblegate
echo "random play: seed $seed, $minutes virtual minutes, sanitizer build"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  BG_RANDOM_PLAY_SEED="$seed" BG_RANDOM_PLAY_MINUTES="$minutes" \
  build/sanitizers/tests/bg_tests --gtest_filter='RandomPlay.*'
