#!/usr/bin/env bash
# Prints the web build's figures beside the floor page's (bench/web/floor/, a still static page measured in
# the same run) and the desktop's: the site's download (raw, gzip -9, brotli 11; per file and what a phone at
# DPR 1, 2 and 3 downloads on its first start), navigation start to the first drawn frame on a throttled 4G
# profile at each ratio, the second start from the service worker's cache, and a tick of the 200-clip scene
# in the browser and on the desktop, a still scene's CPU beside an SDL page that drew once
# (bench/web/still_scene_cpu.mjs), a frame of the splash (bench/web/splash_frame.mjs). Then every further measurement of the browser build, each
# bench/web/*_measure.mjs in name order, run as `node FILE SITE_DIR` (bench/web/floor.mjs serves the floor
# page for one that sets its figure beside it).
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
echo
node bench/web/still_scene_cpu.mjs "$web/site" "$web/bench-site"
echo
echo "== a frame of the splash's animation in the browser (BM_SplashFrame on the desktop)"
node bench/web/splash_frame.mjs "$web/bench-site"
shopt -s nullglob
for measure in bench/web/*_measure.mjs; do
  echo
  node "$measure" "$web/site"
done
