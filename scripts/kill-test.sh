#!/usr/bin/env bash
# The long kill test: the game killed with SIGKILL at random moments of repeated saves, KILLS times
# (1,000 unless given), each followed by a fresh start that must continue one whole save
# (tests/e2e/kill_test.cpp). Usage: scripts/kill-test.sh [KILLS].
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-1000}
bash scripts/install-deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug -j"${JOBS:-$(nproc)}" --target bg_tests bramblegate
BG_KILLS="$kills" build/debug/tests/bg_tests --gtest_filter='KillWhileSaving.*'
