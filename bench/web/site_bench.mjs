// The web build's download and start-up, printed as figures (nothing here passes or fails):
//  - each file of the site, raw and compressed as a server sends it (gzip level 9, brotli quality 11),
//    and the total a phone at device pixel ratio 2 and 3 downloads: the files its page really asked for;
//  - the time from navigation start to the first drawn frame in headless Chromium, median of fresh loads
//    (a new browser context each, nothing cached).
//
//   node bench/web/site_bench.mjs [SITE_DIR] [LOADS]      (default build/web/site, 7 loads)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { startStaticServer } from '../../tests/web/lib/static_server.mjs';
import { launchChromium, poll } from '../../tests/web/lib/phone.mjs';

const site = path.resolve(process.argv[2] ?? 'build/web/site');
const loads = Number(process.argv[3] ?? 7);

// Phones held in landscape: CSS viewport and device pixel ratio.
const PHONES = [
  { name: 'DPR 2 (844x390)', viewport: { width: 844, height: 390 }, deviceScaleFactor: 2 },
  { name: 'DPR 3 (915x412)', viewport: { width: 915, height: 412 }, deviceScaleFactor: 3 },
];

const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

/** Raw, gzip -9 and brotli -q 11 sizes of one file. */
function sizes(file) {
  const raw = fs.readFileSync(file);
  return {
    raw: raw.length,
    gzip: zlib.gzipSync(raw, { level: 9 }).length,
    brotli: zlib.brotliCompressSync(raw, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length,
      },
    }).length,
  };
}

function siteFiles(dir, prefix = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? siteFiles(path.join(dir, e.name), `${prefix}${e.name}/`) : [`${prefix}${e.name}`],
  );
}

/** Loads the page once in a fresh context; resolves to { firstFrameMs, asked: [site paths] }. */
async function loadOnce(browser, server, phone) {
  const context = await browser.newContext({ viewport: phone.viewport, deviceScaleFactor: phone.deviceScaleFactor, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const from = server.served.length;
  await page.goto(server.url);
  // performance.now() counts from navigation start.
  const firstFrameMs = await poll(() => page.evaluate(() => window.bramblegate?.firstFrameMs), () => 'the first frame', 60000);
  const asked = server.served.slice(from).map((u) => decodeURIComponent(u.split('?')[0]).replace(/^\//, '') || 'index.html');
  await context.close();
  return { firstFrameMs, asked };
}

async function main() {
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error(`no site at ${site} (make web builds it)`);
  const table = new Map(siteFiles(site).sort().map((f) => [f, sizes(path.join(site, f))]));

  console.log(`== the site's files (${site})`);
  console.log(`${'file'.padEnd(28)} ${'raw'.padStart(12)} ${'gzip -9'.padStart(12)} ${'brotli 11'.padStart(12)}`);
  for (const [f, s] of table) {
    console.log(`${f.padEnd(28)} ${kib(s.raw).padStart(12)} ${kib(s.gzip).padStart(12)} ${kib(s.brotli).padStart(12)}`);
  }

  const server = await startStaticServer(site);
  const browser = await launchChromium((process.env.BG_CHROMIUM_FLAGS ?? '').split(' ').filter(Boolean));
  try {
    console.log('\n== what a phone downloads (the files its page asked for)');
    for (const phone of PHONES) {
      const { asked } = await loadOnce(browser, server, phone);
      const files = [...new Set(asked)].filter((f) => table.has(f));
      const sum = (k) => files.reduce((n, f) => n + table.get(f)[k], 0);
      console.log(`${phone.name}: ${files.join(', ')}`);
      console.log(`  total raw ${kib(sum('raw'))}, gzip -9 ${kib(sum('gzip'))}, brotli 11 ${kib(sum('brotli'))}`);
    }

    console.log(`\n== navigation start to the first drawn frame, ${loads} fresh loads at ${PHONES[0].name}`);
    const times = [];
    for (let i = 0; i < loads; i++) times.push((await loadOnce(browser, server, PHONES[0])).firstFrameMs);
    console.log(`median ${median(times).toFixed(0)} ms (min ${Math.min(...times).toFixed(0)}, max ${Math.max(...times).toFixed(0)}; ` +
      `${times.map((t) => t.toFixed(0)).join(' ')})`);
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((e) => {
  console.error(`site_bench: ${e.message}`);
  process.exit(1);
});
