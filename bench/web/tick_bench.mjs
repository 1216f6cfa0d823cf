// A tick of the 200-clip scene in headless Chromium: loads the web build's tick_bench_web.html (see
// bench/web/tick_bench_web.cpp) a few times from a local server and prints the median time a tick, beside
// the desktop's BM_TickOf200Clips (bench/render_bench.cpp) of the same scene. A figure, not a test.
//
//   node bench/web/tick_bench.mjs [BENCH_DIR] [LOADS]      (default build/web/bench-site, 3 loads)
import path from 'node:path';

import { runPageBench } from './page_bench.mjs';

runPageBench({
  dir: path.resolve(process.argv[2] ?? 'build/web/bench-site'),
  loads: Number(process.argv[3] ?? 3),
  page: 'tick_bench_web.html',
  tag: 'tick_of_200_clips',
  timeoutMs: 60000,
  describe: (r) => `median ${r.median_ms.toFixed(3)} ms a tick (min ${r.min_ms.toFixed(3)}, ` +
    `max ${r.max_ms.toFixed(3)}; ${r.runs.length} runs, ${r.tweens} tweens)`,
  title: 'BM_TickOf200Clips in the browser',
  name: 'tick_bench',
});
