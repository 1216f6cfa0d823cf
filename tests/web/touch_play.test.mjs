// The web build in headless Chromium on a phone's viewport, played by touch alone from the splash to the
// first close-up used and closed, then reloaded and continued. Every moment is compared with the desktop
// game played the same way at the same pixel size (see lib/twin_play.mjs).
//
//   BG_WEB_SITE   the built site (default build/web/site)
//   BG_DESKTOP    the desktop game (default build/release/app/bramblegate)
//   BG_WEB_OUT    where pictures of failed comparisons go (default build/web-test)
//   BG_CHROMIUM_FLAGS  extra Chromium flags, space-separated; CHROMIUM  the browser binary
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startStaticServer } from './lib/static_server.mjs';
import { DesktopGame } from './lib/desktop_game.mjs';
import { Phone, PHONE, DESIGN, launchChromium, poll } from './lib/phone.mjs';
import { decodePng } from './lib/png_compare.mjs';
import { TwinPlay } from './lib/twin_play.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.resolve(process.env.BG_WEB_SITE ?? path.join(repo, 'build/web/site'));
const desktopBinary = path.resolve(process.env.BG_DESKTOP ?? path.join(repo, 'build/release/app/bramblegate'));
const outDir = path.resolve(process.env.BG_WEB_OUT ?? path.join(repo, 'build/web-test'));
const extraFlags = (process.env.BG_CHROMIUM_FLAGS ?? '').split(' ').filter(Boolean);

const pixels = { width: PHONE.viewport.width * PHONE.deviceScaleFactor, height: PHONE.viewport.height * PHONE.deviceScaleFactor };
// The splash runs its 5 s wait and its animation in real time before the menu comes.
const SPLASH_MS = 40000;
const flag = (i) => (arr) => Array.isArray(arr) && arr[i] === 'true';
// How far the loudest sample heard may stand from the click's own (the browser's rate may differ from the
// file's, and resampling moves the peak a little).
const PEAK_TOLERANCE = 0.1;

/** The loudest sample of a 16-bit PCM WAV file, from 0 to 1. */
function wavPeak(file) {
  const b = fs.readFileSync(file);
  for (let at = 12; at + 8 <= b.length; at += 8 + b.readUInt32LE(at + 4)) {
    if (b.toString('latin1', at, at + 4) !== 'data') continue;
    let peak = 0;
    for (let i = at + 8; i + 2 <= Math.min(b.length, at + 8 + b.readUInt32LE(at + 4)); i += 2) {
      peak = Math.max(peak, Math.abs(b.readInt16LE(i)));
    }
    return peak / 32768;
  }
  throw new Error(`${file} has no data chunk`);
}

// Runs in the page before the game: every sample SDL's audio hands the browser is measured, the loudest kept
// in window.bgLoudest, and its audio context kept in window.bgAudio. SDL sets its processor's onaudioprocess;
// the measure runs right after it filled the buffer.
function measureTheSound() {
  window.bgLoudest = 0;
  const create = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = create.apply(this, args);
    window.bgAudio = this;
    Object.defineProperty(node, 'onaudioprocess', {
      set(fill) {
        node.addEventListener('audioprocess', (e) => {
          fill(e);
          for (let c = 0; c < e.outputBuffer.numberOfChannels; ++c) {
            for (const v of e.outputBuffer.getChannelData(c)) window.bgLoudest = Math.max(window.bgLoudest, Math.abs(v));
          }
        });
      },
    });
    return node;
  };
}

/** The share of the pixels of a decoded picture of the whole view, inside `box` (design pixels), that are dark. */
function darkShare(png, box) {
  const sx = png.width / DESIGN.width;
  const sy = png.height / DESIGN.height;
  let dark = 0;
  let all = 0;
  for (let y = Math.ceil(box.y * sy); y < Math.floor((box.y + box.h) * sy); y++) {
    for (let x = Math.ceil(box.x * sx); x < Math.floor((box.x + box.w) * sx); x++) {
      const i = (y * png.width + x) * 4;
      all++;
      if (Math.max(png.data[i], png.data[i + 1], png.data[i + 2]) < 90) dark++;
    }
  }
  return dark / all;
}

test('the web build played by touch on a phone matches the desktop and continues after a reload', async (t) => {
  for (const [what, file] of [['the built site', path.join(site, 'index.html')], ['the desktop game', desktopBinary]]) {
    assert.ok(fs.existsSync(file), `${what} is missing: ${file} (make web-test builds both)`);
  }
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bg-web-test-'));
  const dataDir = path.join(work, 'data');
  fs.mkdirSync(dataDir);

  const server = await startStaticServer(site);
  const browser = await launchChromium(extraFlags);
  const phone = await Phone.open(browser);
  await phone.page.addInitScript(measureTheSound);
  let desktop = new DesktopGame(desktopBinary, { ...pixels, dataDir, shotsDir: work });
  const twin = new TwinPlay(phone, desktop, { failDir: outDir });
  t.after(async () => {
    await desktop.quit().catch(() => {});
    await browser.close().catch(() => {});
    await server.close();
    fs.rmSync(work, { recursive: true, force: true });
  });

  // The steps build on each other: once one fails, the later ones are skipped rather than failing too.
  let failed = null;
  const step = (name, fn) =>
    t.test(name, { skip: failed ? `"${failed}" failed` : false }, async () => {
      try {
        await fn();
        const { width, height } = PHONE.viewport;
        const v = await phone.viewState();
        assert.deepEqual(v, { scrollX: 0, scrollY: 0, scale: 1, layout: [width, height], content: [width, height] },
          'the page scrolled, zoomed or grew past the screen');
      } catch (e) {
        failed = name;
        // A step that times out often has its cause on the page (an exception that stopped the game).
        if (phone.problems.length) e.message += `\nthe page reported: ${phone.problems.join('; ')}`;
        throw e;
      }
    });
  const matches = async (name) => {
    const r = await twin.compare(name);
    assert.ok(r.ok, `${name}: the browser's picture differs from the desktop's: ${r.reason}`);
  };

  await step('the page loads, fills the phone\'s screen and draws at its pixel ratio', async () => {
    await phone.load(server.url);
    assert.equal(await phone.field('screen'), 1);
    const canvas = await phone.page.evaluate(() => {
      const c = document.querySelector('canvas');
      const r = c.getBoundingClientRect();
      return { css: [r.left, r.top, r.width, r.height], pixels: [c.width, c.height] };
    });
    assert.deepEqual(canvas, { css: [0, 0, PHONE.viewport.width, PHONE.viewport.height], pixels: [pixels.width, pixels.height] });
  });

  await step('a double tap on the splash neither zooms nor scrolls the page', async () => {
    await twin.doubleTap(400, 240);
    // A double-tap zoom would start within a frame or two and animate; give it time to show.
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await phone.field('screen'), 1, 'the splash was left');
  });

  await step('the splash ends on the menu, an advert over it', async () => {
    await phone.waitField('screen', (s) => s === 2, '2 (the menu)', SPLASH_MS);
    await matches('advert');
  });

  await step('the advert\'s close button closes it', async () => {
    await twin.tap('overlay.service_interstitial.close_btn');
    await matches('menu');
  });

  await step('Play shows the instructions', async () => {
    await phone.page.evaluate(() => { window.bgLoudest = 0; });
    await twin.tap('play_btn');
    await phone.waitField('screen', (s) => s === 3, '3 (the instructions)');
    await matches('instructions');
  });

  await step('Play\'s click is heard as loud as its file', async () => {
    const peak = wavPeak(path.join(repo, 'assets/sounds/Button.wav'));
    const loudest = () => phone.page.evaluate(() => window.bgLoudest);
    const audio = () => phone.page.evaluate(() => window.bgAudio?.state);
    await poll(async () => ((await loudest()) > peak / 2 ? true : undefined),
      async () => `the click (loudest sample ${await loudest()}, the file's ${peak}; audio context ${await audio()})`, 5000);
    assert.ok(Math.abs((await loudest()) - peak) <= peak * PEAK_TOLERANCE, `loudest sample ${await loudest()}, the file's ${peak}`);
  });

  await step('Next enters the first scene', async () => {
    await twin.tap('next_btns', { startsClock: true });
    await phone.waitField('screen', (s) => s === 4, '4 (the first scene)');
    await matches('first-scene');
  });

  await step('the trowel tapped flies into the strip', async () => {
    await twin.tap('Clip1.trowel1');
    await phone.waitField('TrowelTakeArr', flag(1), 'taken');
    await phone.waitField('Ads.array', (a) => JSON.stringify(a) === '[1]', '[1] (the trowel alone in the strip)');
    await matches('trowel-taken');
  });

  await step('the arrow walks one scene on and a close-up opens', async () => {
    await twin.tap('Right_btn');
    await phone.waitField('screen', (s) => s === 5, '5 (the next scene)');
    await twin.tap('Clip2.mv9');
    await phone.waitField('TopCount', (k) => k === 9, '9 (close-up mv9 open)');
    // A touch that also reached the game as a mouse press would have walked on again.
    assert.equal(await phone.field('screen'), 5, 'one tap on the arrow walked more than one scene');
    await matches('close-up');
  });

  await step('the trowel dragged onto the close-up is used', async () => {
    await twin.drag('pannals.content.md1', 'Clip2.mv9.box1.mchit1');
    await phone.waitField('TrowelHitArr', flag(1), 'used');
    await phone.waitField('Ads.array', (a) => Array.isArray(a) && a.length === 0, '[] (the strip empty)');
    await matches('trowel-used');
  });

  await step('the arrow at its foot closes the close-up', async () => {
    await twin.tap('Down_btn');
    await phone.waitField('TopCount', (k) => k === 0, '0 (no close-up open)');
    await matches('close-up-closed');
  });

  let savedSeconds;
  await step('going to the background saves the game where the browser keeps it', async () => {
    const before = await phone.syncs();
    savedSeconds = await phone.field('Ads.timerunss');
    await twin.goToBackground();
    await poll(async () => ((await phone.syncs()) > before ? true : undefined), async () => `a completed sync (syncs stays ${before})`, 10000);
  });

  // The browser alone plays on from here, so the desktop's last save stays the browser's last kept one.
  await step('a save the browser refuses puts the notice up on the return and keeps the last save', async () => {
    const notice = 'overlay.save_notice';
    await phone.backToFront();
    const before = await phone.syncs();
    const left = await phone.bounds('Left_btn');
    await phone.tap(left.x + left.w / 2, left.y + left.h / 2);
    await phone.waitField('screen', (s) => s === 4, '4 (the scene left of it)');
    await phone.waitRest();
    const clear = decodePng(await phone.screenshot());
    await phone.refuseStorage();
    await phone.goToBackground();
    await poll(async () => ((await phone.logs()).some((l) => l.includes('did not keep it')) ? true : undefined),
      () => 'the store to log the refused save', 10000);
    assert.equal(await phone.syncs(), before, 'a refused save counted as kept');
    await phone.backToFront();
    await poll(async () => ((await phone.bounds(notice)) ? true : undefined), () => `${notice} to come up`, 5000);
    await phone.waitRest();
    const box = await phone.bounds(notice);
    const shown = decodePng(await phone.screenshot());
    // The notice's dark strip covers most of its box; the scene there before was sky and leaves.
    assert.ok(darkShare(clear, box) < 0.1, `the scene under the notice was already dark: ${darkShare(clear, box)}`);
    assert.ok(darkShare(shown, box) > 0.6, `the notice is not drawn: ${darkShare(shown, box)} of its box is dark`);
  });

  await step('after a reload, Continue takes the game up where it was left', async () => {
    // The desktop game ends as a closed tab does; a new one starts on its data folder.
    desktop.child.kill('SIGKILL');
    await desktop.exited;
    desktop = twin.desktop = new DesktopGame(desktopBinary, { ...pixels, dataDir, shotsDir: work });
    twin.clockStart = null;
    await phone.load(server.url, { reload: true });
    await phone.waitField('screen', (s) => s === 2, '2 (the menu)', SPLASH_MS);
    await twin.tap('overlay.service_interstitial.close_btn');
    await matches('menu-with-continue');
    await twin.tap('loadbtn', { startsClock: true });
    await phone.waitField('screen', (s) => s === 5, '5 (the scene of the last kept save)');
    assert.ok(flag(1)(await phone.field('TrowelTakeArr')), 'the trowel is no longer taken');
    assert.ok(flag(1)(await phone.field('TrowelHitArr')), 'the trowel is no longer used');
    assert.ok((await phone.field('Ads.timerunss')) >= savedSeconds, 'the play clock went back');
    await matches('continued');
  });

  await step('the page reported no error and asked for nothing it does not have', async () => {
    assert.deepEqual(phone.problems, []);
    assert.deepEqual(server.refused, []);
    assert.deepEqual(desktop.errors, []);
  });

  for (const c of twin.comparisons) {
    t.diagnostic(`${c.name}: mean difference ${c.mean?.toFixed(2)}, ${((c.share ?? 1) * 100).toFixed(3)}% of pixels far apart`);
  }
});
