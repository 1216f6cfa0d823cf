// The web build on a small phone (640x360 CSS pixels, DPR 2, touch), where the pause button, "?" and the strip
// icons are smaller than a finger's 44 CSS px: a still page asks for no animation frames and draws nothing, a
// canvas whose WebGL context was lost shows the whole view again once it is back, a tap on the still page is
// still handled in the first frame after it (SDL's touch handlers outlive the lost context), and a touch
// reaches a small target within its slop (its box grown to 44x44 CSS px), the nearer of two neighbours where
// slops meet.
//
//   BG_WEB_SITE   the built site (default build/web/site)
//   BG_CHROMIUM_FLAGS  extra Chromium flags, space-separated; CHROMIUM  the browser binary
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startStaticServer } from './lib/static_server.mjs';
import { comparePng } from './lib/png_compare.mjs';
import { DESIGN, Phone, SMALL_PHONE, launchChromium, poll } from './lib/phone.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.resolve(process.env.BG_WEB_SITE ?? path.join(repo, 'build/web/site'));
const extraFlags = (process.env.BG_CHROMIUM_FLAGS ?? '').split(' ').filter(Boolean);

const SPLASH_MS = 40000;
const STILL_MS = 2000;  // how long a still page is watched
// The sound device opened by a button's click closes 1.5 s after it (a turn, work that is due): a still
// page is watched from when it has.
const SOUND_CLOSED_MS = 2000;
const REACTION_MS = 3000;  // a reaction that has not come by then never comes
const FINGER_CSS = 44;
// Where a touch lands at a slop's edge: this far from the target's centre, in CSS pixels. A touch reaches the
// game in whole CSS pixels (truncated), so it stands half a pixel short of the edge's last whole pixel and
// one more pixel short still lands inside: the touch is 1.5 to 2.5 CSS px inside the slop and outside the
// target's own box.
const EDGE_CSS = FINGER_CSS / 2 - 1.5;

test('a still page asks for no frames, and a finger reaches small targets within their slop', async (t) => {
  assert.ok(fs.existsSync(path.join(site, 'index.html')), `the built site is missing: ${site} (make web-test builds it)`);
  const server = await startStaticServer(site);
  const browser = await launchChromium(extraFlags);
  const phone = await Phone.open(browser, SMALL_PHONE);
  t.after(async () => {
    await browser.close().catch(() => {});
    await server.close();
  });

  const cssPerDesign = { x: SMALL_PHONE.viewport.width / DESIGN.width, y: SMALL_PHONE.viewport.height / DESIGN.height };
  const counts = () => phone.page.evaluate(() => ({ frames: bramblegate.frames, asked: bramblegate.animationFrames }));
  // Frames drawn and animation frames asked for over STILL_MS, once the last click's sound is over.
  const stillCounts = async () => {
    await new Promise((r) => setTimeout(r, SOUND_CLOSED_MS));
    const before = await counts();
    await new Promise((r) => setTimeout(r, STILL_MS));
    return { before, after: await counts() };
  };
  const centre = async (clipPath) => {
    const b = await phone.bounds(clipPath);
    assert.ok(b, `the game shows no ${clipPath}`);
    return { x: b.x + b.w / 2, y: b.y + b.h / 2, box: b };
  };
  const tapClip = async (clipPath) => {
    const c = await centre(clipPath);
    await phone.tap(c.x, c.y);
  };
  // A point `dx`, `dy` CSS pixels from a design point, in design pixels.
  const offset = (p, dx, dy) => ({ x: p.x + dx / cssPerDesign.x, y: p.y + dy / cssPerDesign.y });
  const touchAt = (type, p) => phone.touch(type, p.x, p.y);
  const tapAt = async (p) => {
    await touchAt('touchStart', p);
    await touchAt('touchEnd', p);
  };

  // The set-up steps build on each other: once one fails, the rest are skipped. The slop's cases stand alone,
  // each putting back what it changed, so that every one of them shows its own verdict.
  let failed = null;
  const step = (name, fn, { gate = true } = {}) =>
    t.test(name, { skip: failed ? `"${failed}" failed` : false }, async () => {
      try {
        await fn();
      } catch (e) {
        if (gate) failed = name;
        if (phone.problems.length) e.message += `\nthe page reported: ${phone.problems.join('; ')}`;
        throw e;
      }
    });

  await step('the page loads at 640x360 and the splash ends on the menu, its advert closed', async () => {
    await phone.load(server.url);
    await phone.waitField('screen', (s) => s === 2, '2 (the menu)', SPLASH_MS);
    await phone.waitRest();
    await tapClip('overlay.service_interstitial.close_btn');
    await phone.waitRest();
  });

  await step('on the still menu the page draws no frame and asks for no animation frame', async () => {
    const { before, after } = await stillCounts();
    assert.deepEqual(after, before, `over ${STILL_MS} ms on the still menu`);
  }, { gate: false });

  await step('a lost canvas context comes back with the whole view drawn again', async () => {
    const before = await phone.screenshot();
    const frames = await phone.page.evaluate(() => bramblegate.frames);
    const lost = await phone.page.evaluate(() => {
      const gl = document.querySelector('canvas').getContext('webgl');
      window.bgTestLose = gl && gl.getExtension('WEBGL_lose_context');
      if (!window.bgTestLose) return false;
      window.bgTestLose.loseContext();
      return gl.isContextLost();
    });
    assert.ok(lost, 'the canvas has no WebGL context to lose');
    await phone.page.evaluate(() => window.bgTestLose.restoreContext());
    await poll(async () => ((await phone.page.evaluate(() => bramblegate.frames)) > frames ? true : undefined),
      () => 'a frame drawn on the restored context', REACTION_MS);
    await phone.waitRest();
    const c = comparePng(before, await phone.screenshot(), { maxMean: 0.5, maxShare: 0 });
    assert.ok(c.ok, `the menu after the context came back differs from before: ${c.reason}`);
  });

  await step('a tap on the still page is drawn in the first display frame after it', async () => {
    // Counts the display frames from now on (an animation frame loop of the test's own), notes the one in which
    // the touch arrives, and, when the first frame after it is drawn, the display frame and the animation frames
    // the game had asked for by then.
    await phone.page.evaluate(() => {
      const tap = (window.bgTestTap = { displayFrames: 0 });
      const tick = () => {
        tap.displayFrames++;
        if (tap.drawnIn === undefined) requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
      addEventListener('touchstart', () => (tap.touchedIn = tap.displayFrames), { capture: true, once: true });
      const drawn = Module.bgFrameDrawn;
      Module.bgFrameDrawn = () => {
        if (tap.touchedIn !== undefined && tap.drawnIn === undefined) {
          tap.drawnIn = tap.displayFrames;
          tap.asked = bramblegate.animationFrames;
        }
        drawn();
      };
    });
    const before = await counts();
    await tapClip('play_btn');
    await phone.waitField('screen', (s) => s === 3, '3 (the instructions)');
    const tap = await phone.page.evaluate(() => window.bgTestTap);
    assert.ok(tap.drawnIn !== undefined, 'no frame was drawn after the tap');
    assert.ok(tap.drawnIn - tap.touchedIn <= 1,
      `the tap came in display frame ${tap.touchedIn} and was drawn in ${tap.drawnIn}, not in the next one`);
    assert.equal(tap.asked, before.asked + 1, 'the game asked for more than one animation frame before drawing the tap');
  });

  await step('Next enters the first scene and the trowel goes into the strip', async () => {
    await tapClip('next_btns');
    await phone.waitField('screen', (s) => s === 4, '4 (the first scene)');
    await tapClip('Clip1.trowel1');
    await phone.waitField('Ads.array', (a) => JSON.stringify(a) === '[1]', '[1] (the trowel alone in the strip)');
    await phone.waitRest();
  });

  // Each target is smaller than a finger on this screen: its box in CSS px on both axes.
  const small = async (clipPath) => {
    const c = await centre(clipPath);
    const css = { w: c.box.w * cssPerDesign.x, h: c.box.h * cssPerDesign.y };
    assert.ok(css.w < FINGER_CSS && css.h < FINGER_CSS, `${clipPath} is ${css.w}x${css.h} CSS px: no slop to test`);
    return c;
  };

  await step('the pause button touched at its slop\'s edge pauses, and the paused scene is still', async () => {
    const c = await small('mute_btn');
    await tapAt(offset(c, 0, EDGE_CSS));
    await phone.waitField('Ads.gametimePause', (v) => v === true, 'true (paused)', REACTION_MS);
    const { before, after } = await stillCounts();
    assert.deepEqual(after, before, `over ${STILL_MS} ms paused`);
    await tapClip('mute_bg.CloseMcBtn');
    await phone.waitField('Ads.gametimePause', (v) => v === false, 'false (playing on)');
  }, { gate: false });

  await step('"?" touched at its slop\'s edge opens the walkthrough prompt', async () => {
    const c = await small('walk_btn');
    await tapAt(offset(c, 0, EDGE_CSS));
    await phone.waitField('Hint_clicked', (v) => v === true, 'true (the prompt open)', REACTION_MS);
    await tapClip('watch_vid.vidNo_Btn');
    await phone.waitField('Hint_clicked', (v) => v === false, 'false (the prompt closed)');
  }, { gate: false });

  // Pressing a strip icon takes its item up (coomonboo, the item in `ans`); released in the strip, it goes back.
  const pressIcon = async (p, item, what) => {
    await touchAt('touchStart', p);
    try {
      await phone.waitField('Ads.coomonboo', (v) => v === true, `true (${what} taken up)`, REACTION_MS);
      assert.equal(await phone.field('Ads.ans'), item, `${what}: another item was taken up`);
    } finally {
      await touchAt('touchEnd', p);
      await phone.waitField('Ads.coomonboo', (v) => v === false, 'false (the item back in the strip)');
      await phone.waitRest();
    }
  };

  await step('a strip icon touched at its slop\'s edge is taken up', async () => {
    const c = await small('pannals.content.md1');
    await pressIcon(offset(c, 0, EDGE_CSS), 1, 'the trowel');
  }, { gate: false });

  await step('the next scene\'s drill goes into the strip beside the trowel', async () => {
    await tapClip('Right_btn');
    await phone.waitField('screen', (s) => s === 5, '5 (the next scene)');
    await tapClip('Clip2.driller1');
    await phone.waitField('Ads.array', (a) => JSON.stringify(a) === '[16,1]', '[16,1] (the drill, then the trowel)');
    await phone.waitRest();
  });

  await step('a touch between two neighbouring strip icons takes up the nearer', async () => {
    const a = (await small('pannals.content.md16')).box;
    const b = (await small('pannals.content.md1')).box;
    // Side by side on one row, a gap between them: a touch in the gap half a CSS pixel from either edge.
    const [left, right, leftItem, rightItem] = a.x < b.x ? [a, b, 16, 1] : [b, a, 1, 16];
    assert.equal(left.y, right.y, 'the two icons are not on one row');
    const gap = { from: (left.x + left.w) * cssPerDesign.x, to: right.x * cssPerDesign.x };
    assert.ok(gap.to - gap.from >= 2, `the icons are ${gap.to - gap.from} CSS px apart: no gap to touch in`);
    const y = left.y + left.h / 2;
    await pressIcon({ x: (Math.ceil(gap.to) - 0.5) / cssPerDesign.x, y }, rightItem, 'the right icon, nearer');
    await pressIcon({ x: (Math.floor(gap.from) + 0.5) / cssPerDesign.x, y }, leftItem, 'the left icon, nearer');
  }, { gate: false });

  await step('the page reported no error', async () => {
    assert.deepEqual(phone.problems, []);
    assert.deepEqual(server.refused, []);
  }, { gate: false });
});
