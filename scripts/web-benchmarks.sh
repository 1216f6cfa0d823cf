#!/usr/bin/env bash
# Prints the web build's figures beside the desktop's: the site's download size (raw, gzip -9, brotli 11;
# per file and for what a phone at DPR 2 and 3 loads), navigation start to the first drawn frame in
# headless Chromium, and a tick of the 200-clip scene in the browser and on the desktop.
# `make bench-web` builds what it reads: the web build's site and bench-site folders and the release build.
# Usage: scripts/web-benchmarks.sh [WEB_BUILD_DIR] [RELEASE_BUILD_DIR]   (default build/web, build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
web=${1:-build/web}
release=${2:-build/release}
node bench/web/site_bench.mjs "$web/site"
echo
echo "== a tick of the 200-clip scene (BM_TickOf200Clips), in the browser"
node bench/web/tick_bench.mjs "$web/bench-site"
echo "== and on the desktop"
"$release/bench/render_bench" --benchmark_filter=BM_TickOf200Clips --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true 2>&1 | grep -E 'median' || true
