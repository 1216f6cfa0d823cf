// A frame of the splash's animation in headless Chromium: loads the web build's splash_frame_web.html (see
// bench/web/splash_frame_web.cpp) a few times from a local server and prints the median time a frame,
// beside the desktop's BM_SplashFrame (bench/window_bench.cpp) drawn the same way. A figure, not a test.
//
//   node bench/web/splash_frame.mjs [BENCH_DIR] [LOADS]      (default build/web/bench-site, 3 loads)
import path from 'node:path';

import { runPageBench } from './page_bench.mjs';

runPageBench({
  dir: path.resolve(process.argv[2] ?? 'build/web/bench-site'),
  loads: Number(process.argv[3] ?? 3),
  page: 'splash_frame_web.html',
  tag: 'splash_frame',
  timeoutMs: 120000,
  describe: (r) => `median ${r.median_ms.toFixed(3)} ms a frame (min ${r.min_ms.toFixed(3)}, ` +
    `max ${r.max_ms.toFixed(3)}; ${r.runs.length} runs, ${r.width}x${r.height}, ${r.redrawn_px} pixels redrawn)`,
  title: 'a frame of the splash in the browser',
  name: 'splash_frame',
});
