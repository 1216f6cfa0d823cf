#!/usr/bin/env bash
# The long random-play run: an hour of virtual play (or MINUTES) by the seeded random player of
# tests/e2e/random_play_test.cpp, with the game built under AddressSanitizer and UndefinedBehaviorSanitizer.
# Each episode starts a new game from a seeded point of the solution path, then plays EPISODE minutes
# (default 2.5) at random.
# Usage: scripts/random-play.sh [SEED] [MINUTES] [EPISODE]. A failure names the seed and writes the script it played.
set -euo pipefail
cd "$(dirname "$0")/.."
seed=${1:-$(date +%s)}
minutes=${2:-60}
episode=${3:-2.5}
bash scripts/install-deps.sh
cmake --preset sanitizers >/dev/null
cmake --build --preset sanitizers -j"${JOBS:-$(nproc)}" --target bg_tests bramblegate
echo "random play: seed $seed, $minutes virtual minutes in episodes of $episode, sanitizer build"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  BG_RANDOM_PLAY_SEED="$seed" BG_RANDOM_PLAY_MINUTES="$minutes" BG_RANDOM_PLAY_EPISODE="$episode" \
  build/sanitizers/tests/bg_tests --gtest_filter='RandomPlay.*'
