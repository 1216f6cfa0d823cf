// The site as a phone loads it: the first start on a throttled 4G network within its bounds (bytes sent,
// time to the first frame), the second start with no network at all, a rebuilt site replacing the old one
// whole (found at one start, run at the next), and a site without its art's atlas saying so instead of
// starting. No desktop game is needed.
//
//   BG_WEB_SITE   the built site (default build/web/site); its build folder (the site's parent) holds the
//                 module and icons that web/pack_site.py packs, for the rebuild
//   BG_CHROMIUM_FLAGS  extra Chromium flags, space-separated; CHROMIUM  the browser binary
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startStaticServer } from './lib/static_server.mjs';
import { PHONES_BY_DPR, THROTTLED_4G, firstFrame, launchChromium, openPhone, poll, waitOffline } from './lib/phone.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.resolve(process.env.BG_WEB_SITE ?? path.join(repo, 'build/web/site'));
const extraFlags = (process.env.BG_CHROMIUM_FLAGS ?? '').split(' ').filter(Boolean);

// The first start's bounds on the throttled profile, at the largest device pixel ratio.
const MAX_FIRST_START_BYTES = 2.5 * 1024 * 1024;
const MAX_FIRST_FRAME_MS = 3000;

/** A copy of the built site in a folder of its own, removed after the test. */
function siteCopy(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bg-site-'));
  fs.cpSync(site, dir, { recursive: true });
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

/** The module's version folders of the site, and the version its entry page names. */
function versions(dir) {
  const named = /const kVersion = '([^']+)'/.exec(fs.readFileSync(path.join(dir, 'index.html'), 'utf8'));
  return { folders: fs.readdirSync(path.join(dir, 'v')), page: named?.[1] };
}

test('the first start on a throttled 4G network stays within its download and its time', async (t) => {
  assert.ok(fs.existsSync(path.join(site, 'index.html')), `the built site is missing: ${site} (make web builds it)`);
  const server = await startStaticServer(site, { brotli: false });
  const browser = await launchChromium(extraFlags);
  t.after(async () => {
    await browser.close().catch(() => {});
    await server.close();
  });
  const phone = PHONES_BY_DPR[PHONES_BY_DPR.length - 1];
  const { page } = await openPhone(browser, phone, THROTTLED_4G);
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  const ms = await firstFrame(page, server.url);
  // Everything the first start asks for, the service worker's copy of the site included.
  await waitOffline(page);
  const bytes = server.sent.reduce((n, s) => n + s.bytes, 0);
  assert.ok(server.sent.every((s) => s.encoding === 'gzip' || s.bytes < 1024), 'a file larger than 1 KiB went uncompressed');
  assert.ok(bytes <= MAX_FIRST_START_BYTES, `the first start downloaded ${(bytes / 1048576).toFixed(2)} MiB gzip > 2.5 MiB: ` +
    server.sent.map((s) => `${s.url} ${s.bytes}`).join(', '));
  assert.ok(ms <= MAX_FIRST_FRAME_MS, `the first frame came ${ms.toFixed(0)} ms after navigation start at ${phone.name} > ${MAX_FIRST_FRAME_MS} ms`);
  assert.equal(await page.evaluate(() => window.bramblegate.progress), 1, 'the progress bar did not reach the whole download');
  assert.deepEqual(problems, []);
  t.diagnostic(`first frame ${ms.toFixed(0)} ms at ${phone.name}, ${(bytes / 1048576).toFixed(2)} MiB gzip sent`);
});

test('the second start needs no network, and a rebuilt site replaces the old one whole', async (t) => {
  const dir = siteCopy(t);
  let server = await startStaticServer(dir);
  const browser = await launchChromium(extraFlags);
  t.after(async () => {
    await browser.close().catch(() => {});
    await server.close();
  });
  const phone = PHONES_BY_DPR[1];
  // One phone throughout: its service worker and caches stay from one start to the next.
  const { context, page } = await openPhone(browser, phone);
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  const url = server.url;
  const old = versions(dir).page;
  await firstFrame(page, url);
  assert.equal(await page.evaluate(() => window.bramblegate.version), old);
  const cachesFirst = await waitOffline(page);
  assert.equal(cachesFirst.length, 1, `one cache for one version: ${cachesFirst}`);

  // No server at all: the site comes from the service worker's cache.
  await server.close();
  const offlinePage = await context.newPage();
  offlinePage.on('pageerror', (e) => problems.push(e.message));
  await firstFrame(offlinePage, url);
  assert.equal(await offlinePage.evaluate(() => window.bramblegate.version), old, 'the offline start ran another version');
  await offlinePage.close();

  // The site rebuilt with a change (its entry page's template), served again at the same address.
  const templates = fs.mkdtempSync(path.join(os.tmpdir(), 'bg-web-src-'));
  t.after(() => fs.rmSync(templates, { recursive: true, force: true }));
  for (const f of ['index.html', 'sw.js', 'manifest.webmanifest']) fs.copyFileSync(path.join(repo, 'web', f), path.join(templates, f));
  fs.appendFileSync(path.join(templates, 'index.html'), '<!-- rebuilt -->\n');
  const build = path.dirname(site);
  execFileSync('python3', [path.join(repo, 'web/pack_site.py'), path.join(build, 'module'), path.join(build, 'icons'), templates, dir]);
  const rebuilt = versions(dir);
  assert.notEqual(rebuilt.page, old, 'the rebuild did not make a new version');
  assert.deepEqual(rebuilt.folders, [rebuilt.page], 'the rebuilt site keeps an old version folder');
  server = await startStaticServer(dir, { port: Number(new URL(url).port) });

  // The resource paths a page loaded from version folders other than `version`'s.
  const others = (p, version) => p.evaluate(() => performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname))
    .then((loaded) => loaded.filter((f) => f.startsWith('/v/') && !f.startsWith(`/v/${version}/`)));

  // The next start still runs the old version, whole, from its cache; meanwhile the browser finds the new
  // one and keeps it, alone: the old cache goes, and nothing of the old version is left in the new one.
  const next = await context.newPage();
  next.on('pageerror', (e) => problems.push(e.message));
  await firstFrame(next, url);
  assert.equal(await next.evaluate(() => window.bramblegate.version), old, 'a start ran the new version before it was kept');
  assert.deepEqual(await others(next, old), [], 'the old version loaded files of another');
  await poll(async () => {
    const keys = await next.evaluate(() => caches.keys());
    return keys.length === 1 && keys[0] !== cachesFirst[0] ? true : undefined;
  }, async () => `the old version's cache to be replaced (caches: ${await next.evaluate(() => caches.keys())})`, 30000);
  const kept = await next.evaluate(async () => {
    const keys = await caches.keys();
    const cache = await caches.open(keys[0]);
    return (await cache.keys()).map((r) => new URL(r.url).pathname);
  });
  const mixed = kept.filter((p) => p.startsWith('/v/') && !p.startsWith(`/v/${rebuilt.page}/`));
  assert.deepEqual(mixed, [], 'the cache holds files of two versions');
  assert.ok(kept.includes(`/v/${rebuilt.page}/bramblegate.wasm`), "the new version's module is not kept");
  await next.close();

  // The start after runs the new version, every file of it its own.
  const after = await context.newPage();
  after.on('pageerror', (e) => problems.push(e.message));
  await firstFrame(after, url);
  assert.equal(await after.evaluate(() => window.bramblegate.version), rebuilt.page, 'the start after the update still ran the old version');
  assert.deepEqual(await others(after, rebuilt.page), [], 'the new version loaded files of another');
  await after.close();

  // And it starts offline as the old one did.
  await server.close();
  const last = await context.newPage();
  last.on('pageerror', (e) => problems.push(e.message));
  await firstFrame(last, url);
  assert.equal(await last.evaluate(() => window.bramblegate.version), rebuilt.page);
  assert.deepEqual(problems, []);
});

test('a start without the art says so and does not run the game without its pictures', async (t) => {
  const dir = siteCopy(t);
  fs.rmSync(path.join(dir, 'v', versions(dir).page, 'bramblegate.atlas.svg'));
  const server = await startStaticServer(dir);
  const browser = await launchChromium(extraFlags);
  t.after(async () => {
    await browser.close().catch(() => {});
    await server.close();
  });
  const { page } = await openPhone(browser, PHONES_BY_DPR[1]);
  await page.goto(server.url);
  const said = await poll(async () => {
    const s = await page.evaluate(() => ({
      notice: document.getElementById('say').textContent,
      logged: window.bramblegate.logs.some((l) => l.startsWith('the pictures could not be loaded')),
    }));
    return s.logged && s.notice.includes('could not be downloaded') ? s.notice : undefined;
  }, () => 'the page to say the art could not be downloaded', 30000);
  assert.match(said, /bramblegate\.atlas\.svg: HTTP 404/);
  assert.deepEqual(await page.evaluate(() => [Boolean(Module.calledRun), window.bramblegate.firstFrameMs]), [false, undefined],
    'the game started without its pictures');
});
