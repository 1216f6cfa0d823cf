// What the browser benchmarks that time a program page share: the page is loaded a few times in headless
// Chromium from a local server, each load in a fresh context; the program prints one JSON line on the console
// (`{"bench":TAG,"median_ms":...}`, or `"error"`), and the median of the loads' medians is printed.
import fs from 'node:fs';
import path from 'node:path';

import { startStaticServer } from '../../tests/web/lib/static_server.mjs';
import { launchChromium } from '../../tests/web/lib/phone.mjs';

/** Opens `page` in a fresh context; resolves to the program's JSON line tagged `tag`. */
async function runOnce(browser, url, { page: pageName, tag, timeoutMs }) {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
  const page = await context.newPage();
  try {
    const line = new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no result within ${timeoutMs} ms`)), timeoutMs);
      page.on('console', (m) => {
        const text = m.text();
        if (!text.startsWith(`{"bench":"${tag}"`)) return;
        clearTimeout(timer);
        resolve(JSON.parse(text));
      });
      page.on('pageerror', (e) => reject(e));
    });
    await page.goto(url + pageName);
    const result = await line;
    if (result.error) throw new Error(result.error);
    return result;
  } finally {
    await context.close();
  }
}

/**
 * Loads `page` of the folder `dir` `loads` times; prints `describe(result)` for each load and `title` with the
 * median of their medians. Exits with status 1 and `name: reason` on a failure.
 */
export function runPageBench({ dir, loads, page, tag, timeoutMs, describe, title, name }) {
  const main = async () => {
    if (!fs.existsSync(path.join(dir, page))) throw new Error(`no ${page} in ${dir} (make bench-web builds it)`);
    const server = await startStaticServer(dir);
    const browser = await launchChromium((process.env.BG_CHROMIUM_FLAGS ?? '').split(' ').filter(Boolean));
    try {
      const medians = [];
      for (let i = 0; i < loads; i++) {
        const r = await runOnce(browser, server.url, { page, tag, timeoutMs });
        medians.push(r.median_ms);
        console.log(`load ${i + 1}: ${describe(r)}`);
      }
      medians.sort((a, b) => a - b);
      console.log(`${title}: ${medians[Math.floor(medians.length / 2)].toFixed(3)} ms median (median of ${loads} loads)`);
    } finally {
      await browser.close();
      await server.close();
    }
  };
  main().catch((e) => {
    console.error(`${name}: ${e.message}`);
    process.exit(1);
  });
}
