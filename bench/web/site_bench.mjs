// The web build's download and start-up, printed as figures (nothing here passes or fails), beside the
// floor page (bench/web/floor/, a still static page) measured in the same run:
//  - each file of the site, raw and compressed as a server sends it (gzip level 9, brotli quality 11);
//  - what a phone downloads at device pixel ratio 1, 2 and 3 on its first start (the files asked for by the
//    page and its service worker), raw and gzip -9;
//  - navigation start to the first drawn frame on a throttled 4G profile (12 Mbit/s, 70 ms), median of
//    fresh loads at each ratio, the floor page's beside it;
//  - the second start (the site from the service worker's cache) on the same profile, and with no network,
//    each after a first start of its own in the same run, and how many times faster than the first it is.
//    The local work of a start (compiling, decoding, the game's own start) weighs more on a machine with
//    fewer or busier cores: `taskset -c 0,1 node ...` measures as on two cores.
//
//   node bench/web/site_bench.mjs [SITE_DIR] [LOADS]      (default build/web/site, 5 loads)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { startStaticServer } from '../../tests/web/lib/static_server.mjs';
import { PHONES_BY_DPR, THROTTLED_4G, firstFrame, launchChromium, openPhone, waitOffline } from '../../tests/web/lib/phone.mjs';
import { serveFloorPage } from './floor.mjs';

const site = path.resolve(process.argv[2] ?? 'build/web/site');
const loads = Number(process.argv[3] ?? 5);

const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;
const mib = (n) => `${(n / 1048576).toFixed(2)} MiB`;
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const spread = (xs) => `median ${median(xs).toFixed(0)} ms (${xs.map((t) => t.toFixed(0)).join(' ')})`;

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

const sitePath = (u) => decodeURIComponent(u.split('?')[0]).replace(/^\//, '').replace(/(^|\/)$/, '$1index.html');

/** A first start in a fresh context; resolves to { ms, asked: [site paths], context, page }. */
async function firstStart(browser, server, phone, url = server.url) {
  const { context, page } = await openPhone(browser, phone, THROTTLED_4G);
  const from = server.served.length;
  const ms = await firstFrame(page, url);
  return { ms, from, context, page };
}

async function main() {
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error(`no site at ${site} (make web builds it)`);
  const table = new Map(siteFiles(site).sort().map((f) => [f, sizes(path.join(site, f))]));

  console.log(`== the site's files (${site})`);
  console.log(`${'file'.padEnd(34)} ${'raw'.padStart(12)} ${'gzip -9'.padStart(12)} ${'brotli 11'.padStart(12)}`);
  for (const [f, s] of table) {
    console.log(`${f.padEnd(34)} ${kib(s.raw).padStart(12)} ${kib(s.gzip).padStart(12)} ${kib(s.brotli).padStart(12)}`);
  }

  const server = await startStaticServer(site);
  const floor = await serveFloorPage();
  const browser = await launchChromium((process.env.BG_CHROMIUM_FLAGS ?? '').split(' ').filter(Boolean));
  try {
    console.log('\n== what a phone downloads on its first start (the files its page and service worker asked for)');
    for (const phone of PHONES_BY_DPR) {
      const start = await firstStart(browser, server, phone);
      await waitOffline(start.page);
      const files = [...new Set(server.served.slice(start.from).map(sitePath))].filter((f) => table.has(f));
      await start.context.close();
      const sum = (k) => files.reduce((n, f) => n + table.get(f)[k], 0);
      console.log(`${phone.name}: raw ${mib(sum('raw'))}, gzip -9 ${mib(sum('gzip'))}, brotli 11 ${mib(sum('brotli'))} (${files.length} files)`);
    }

    console.log(`\n== navigation start to the first drawn frame, throttled 4G (12 Mbit/s, 70 ms), ${loads} fresh loads each`);
    for (const phone of PHONES_BY_DPR) {
      const game = [];
      const still = [];
      for (let i = 0; i < loads; i++) {
        const g = await firstStart(browser, server, phone);
        game.push(g.ms);
        await g.context.close();
        const f = await firstStart(browser, floor, phone);
        still.push(f.ms);
        await f.context.close();
      }
      console.log(`${phone.name}: game ${spread(game)}; floor page ${spread(still)}`);
    }

    // First and second starts in pairs, each pair in a fresh context one after the other, so that both
    // figures of the ratio are taken under the same load of the machine.
    const phone = PHONES_BY_DPR[PHONES_BY_DPR.length - 1];
    console.log(`\n== the second start (the site from the service worker's cache) beside a first start, ${loads} pairs at ${phone.name}`);
    const firsts = [];
    const seconds = [];
    const offline = [];
    for (let i = 0; i < loads; i++) {
      const first = await firstStart(browser, server, phone);
      firsts.push(first.ms);
      await waitOffline(first.page);
      await first.page.close();
      const page = await first.context.newPage();
      const cdp = await first.context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', THROTTLED_4G);
      seconds.push(await firstFrame(page, server.url));
      await page.close();
      await first.context.setOffline(true);
      const unplugged = await first.context.newPage();
      offline.push(await firstFrame(unplugged, server.url));
      await first.context.close();
    }
    console.log(`first start throttled ${spread(firsts)}`);
    console.log(`second start throttled ${spread(seconds)}; with no network ${spread(offline)}`);
    console.log(`second start ${(median(firsts) / median(seconds)).toFixed(2)}x faster than the first (ratio of the medians; ` +
      `pairs ${firsts.map((f, i) => (f / seconds[i]).toFixed(1)).join(' ')})`);
  } finally {
    await browser.close();
    await server.close();
    await floor.close();
  }
}

main().catch((e) => {
  console.error(`site_bench: ${e.message}`);
  process.exit(1);
});
