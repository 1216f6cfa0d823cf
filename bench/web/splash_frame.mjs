// A frame of the splash's animation in headless Chromium: loads the web build's splash_frame_web.html (see
// bench/web/splash_frame_web.cpp) a few times from a local server and prints the median time a frame,
// beside the desktop's BM_SplashFrame (bench/window_bench.cpp) drawn the same way. A figure, not a test.
//
//   node bench/web/splash_frame.mjs [BENCH_DIR] [LOADS]      (default build/web/bench-site, 3 loads)
import fs from 'node:fs';
import path from 'node:path';

import { startStaticServer } from '../../tests/web/lib/static_server.mjs';
import { launchChromium } from '../../tests/web/lib/phone.mjs';

const dir = path.resolve(process.argv[2] ?? 'build/web/bench-site');
const loads = Number(process.argv[3] ?? 3);
const PAGE = 'splash_frame_web.html';
const RESULT_TIMEOUT_MS = 120000;

/** Opens the page in a fresh context; resolves to the program's JSON line. */
async function runOnce(browser, url) {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
  const page = await context.newPage();
  try {
    const line = new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no result within ${RESULT_TIMEOUT_MS} ms`)), RESULT_TIMEOUT_MS);
      page.on('console', (m) => {
        const text = m.text();
        if (!text.startsWith('{"bench":"splash_frame"')) return;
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
      console.log(`load ${i + 1}: median ${r.median_ms.toFixed(3)} ms a frame (min ${r.min_ms.toFixed(3)}, ` +
        `max ${r.max_ms.toFixed(3)}; ${r.runs.length} runs, ${r.width}x${r.height}, ${r.redrawn_px} pixels redrawn)`);
    }
    medians.sort((a, b) => a - b);
    console.log(`a frame of the splash in the browser: ${medians[Math.floor(medians.length / 2)].toFixed(3)} ms median ` +
      `(median of ${loads} loads)`);
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((e) => {
  console.error(`splash_frame: ${e.message}`);
  process.exit(1);
});
