// The walkthrough page on the browser build's site, read on a phone held either way: it fits the screen,
// shows nothing of an answer before its folds are opened, every fold opens by touch, one in the next, and
// every picture loads.
//
//   BG_WEB_SITE   the built site (default build/web/site)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startStaticServer } from './lib/static_server.mjs';
import { PHONE, launchChromium, poll } from './lib/phone.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.resolve(process.env.BG_WEB_SITE ?? path.join(repo, 'build/web/site'));
const extraFlags = (process.env.BG_CHROMIUM_FLAGS ?? '').split(' ').filter(Boolean);
const PAGE = 'walkthrough/index.html';

const LANDSCAPE = PHONE.viewport;
const PORTRAIT = { width: PHONE.viewport.height, height: PHONE.viewport.width };

test('the walkthrough page: folded, every fold opens by touch and every picture loads, either way up', async (t) => {
  assert.ok(fs.existsSync(path.join(site, PAGE)), `the walkthrough page is missing from the site: ${PAGE} (make web)`);
  const server = await startStaticServer(site);
  const browser = await launchChromium(extraFlags);
  t.after(async () => {
    await browser.close();
    await server.close();
  });

  for (const [way, viewport] of [['portrait', PORTRAIT], ['landscape', LANDSCAPE]]) {
    const context = await browser.newContext({ ...PHONE, viewport });
    const page = await context.newPage();
    const problems = [];
    page.on('console', (m) => m.type() === 'error' && problems.push(`console: ${m.text()}`));
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('response', (r) => r.status() >= 400 && problems.push(`HTTP ${r.status()}: ${r.url()}`));
    await page.goto(server.url + PAGE, { waitUntil: 'load' });

    const closed = await page.evaluate(() => ({
      puzzles: document.querySelectorAll('.puzzle').length,
      folds: [...document.querySelectorAll('.puzzle')].map((p) => p.querySelectorAll('details').length),
      open: document.querySelectorAll('details[open]').length,
      shownPictures: [...document.images].filter((i) => i.checkVisibility()).length,
      shownAnswers: [...document.querySelectorAll('.answer > p')].filter((p) => p.checkVisibility()).length,
      wide: document.documentElement.scrollWidth - window.innerWidth,
    }));
    assert.ok(closed.puzzles >= 30, `${way}: ${closed.puzzles} puzzles on the page`);
    assert.ok(closed.folds.every((n) => n === 3), `${way}: every puzzle has three folds`);
    assert.equal(closed.open, 0, `${way}: every fold starts closed`);
    assert.equal(closed.shownPictures, 0, `${way}: no picture shows before its fold is opened`);
    assert.equal(closed.shownAnswers, 0, `${way}: no answer shows before its fold is opened`);
    assert.ok(closed.wide <= 0, `${way}: the page is ${closed.wide} px wider than the screen`);

    if (way === 'portrait') {
      // Each fold opened by a touch on its summary: the nudge, then what to do inside it, then the answer.
      const summaries = page.locator('.puzzle summary');
      const count = await summaries.count();
      assert.equal(count, 3 * closed.puzzles);
      for (let i = 0; i < count; ++i) {
        const s = summaries.nth(i);
        await s.tap();
        assert.equal(await s.evaluate((e) => e.parentElement.open), true, `fold ${i} opened by a touch`);
      }
    } else {
      // Sideways, all at once: the layout is what is checked here.
      await page.evaluate(() => document.querySelectorAll('details').forEach((d) => (d.open = true)));
    }
    // Lazy pictures load as they come into sight.
    const pictures = await page.locator('img').count();
    for (let i = 0; i < pictures; ++i) {
      const img = page.locator('img').nth(i);
      await img.scrollIntoViewIfNeeded();
      const size = await poll(
        () => img.evaluate((e) => (e.complete && e.naturalWidth > 0 ? [e.naturalWidth, e.naturalHeight] : undefined)),
        async () => `picture ${await img.getAttribute('src')} to load`,
        10000,
      );
      assert.deepEqual(size, [Number(await img.getAttribute('width')), Number(await img.getAttribute('height'))]);
      const box = await img.boundingBox();
      assert.ok(box.width <= viewport.width && box.height <= viewport.height, `${way}: picture ${i} fits the screen`);
    }
    assert.ok(pictures >= closed.puzzles, `${way}: a picture for every puzzle`);
    assert.equal((await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth)) <= 0, true,
      `${way}: the page still fits the screen's width with every fold open`);
    assert.deepEqual(problems, [], `${way}: the page reported no problem`);
    await context.close();
  }
});
