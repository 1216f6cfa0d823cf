// A tick of the 200-clip scene in headless Chromium: loads the web build's tick_bench_web.html (see
// bench/web/tick_bench_web.cpp) a few times from a local server and prints the median time a tick, beside
// the desktop's BM_TickOf200Clips (bench/render_bench.cpp) of the same scene. A figure, not a test.
//
//   node bench/web/tick_bench.mjs [BENCH_DIR] [LOADS]      (default build/web/bench-site, 3 loads)
import fs from 'node:fs';
import path from 'node:path';

import { startStaticServer } from '../../tests/web/lib/static_server.mjs';
import { launchChromium } from '../../tests/web/lib/phone.mjs';

const dir = path.resolve(process.argv[2] ?? 'build/web/bench-site');
const loads = Number(process.argv[3] ?? 3);
const PAGE = 'tick_bench_web.html';
const RESULT_TIMEOUT_MS = 60000;

/** Opens the page in a fresh context; resolves to the program's JSON line. */
async function runOnce(browser, url) {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
  const page = await context.newPage();
  try {
    const line = new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no result within ${RESULT_TIMEOUT_MS} ms`)), RESULT_TIMEOUT_MS);
      page.on('console', (m) => {
        const text = m.text();
        if (!text.startsWith('{"bench":"tick_of_200_clips"')) return;
        clearTimeout(timer);
        resolve(JSON.parse(text));
      });
      page.on('pageerror', (e) => reject(e));
    });
    await page.goto(url + PAGE);
    const result = await line;
    if (result.error) throw new Error(result.error);
    return result;
  } finally {
    await context.close();
  }
}

async function main() {
  if (!fs.existsSync(path.join(dir, PAGE))) throw new Error(`no ${PAGE} in ${dir} (make bench-web builds it)`);
  const server = await startStaticServer(dir);
  const browser = await launchChromium((process.env.BG_CHROMIUM_FLAGS ?? '').split(' ').filter(Boolean));
  try {
    const medians = [];
    for (let i = 0; i < loads; i++) {
      const r = await runOnce(browser, server.url);
      medians.push(r.median_ms);
      console.log(`load ${i + 1}: median ${r.median_ms.toFixed(3)} ms a tick (min ${r.min_ms.toFixed(3)}, ` +
        `max ${r.max_ms.toFixed(3)}; ${r.runs.length} runs, ${r.tweens} tweens)`);
    }
    medians.sort((a, b) => a - b);
    console.log(`BM_TickOf200Clips in the browser: ${medians[Math.floor(medians.length / 2)].toFixed(3)} ms median ` +
      `(median of ${loads} loads)`);
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((e) => {
  console.error(`tick_bench: ${e.message}`);
  process.exit(1);
});
