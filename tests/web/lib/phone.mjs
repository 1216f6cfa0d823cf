// Headless Chromium dressed as a phone held in landscape, and the game's page in it, driven by touch alone.
// The page exposes `window.bramblegate` (first frame time, frames drawn, read-only driver fields, completed
// save syncs, log lines); everything here waits on those instead of sleeping.
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

/** The design view's size: touches are given in its coordinates. */
export const DESIGN = { width: 800, height: 480 };

/** A phone in landscape at device pixel ratio 2 (a 1688x780 pixel display). */
export const PHONE = {
  viewport: { width: 844, height: 390 },
  deviceScaleFactor: 2,
  isMobile: true,
  hasTouch: true,
};

/** A phone on a good 4G network: CDP network emulation (12 Mbit/s down, 70 ms latency). */
export const THROTTLED_4G = { offline: false, latency: 70, downloadThroughput: 12e6 / 8, uploadThroughput: 12e6 / 8 };

/** Phones held in landscape at each device pixel ratio: CSS viewport and ratio. */
export const PHONES_BY_DPR = [
  { name: 'DPR 1 (800x400)', viewport: { width: 800, height: 400 }, deviceScaleFactor: 1 },
  { name: 'DPR 2 (844x390)', viewport: { width: 844, height: 390 }, deviceScaleFactor: 2 },
  { name: 'DPR 3 (915x412)', viewport: { width: 915, height: 412 }, deviceScaleFactor: 3 },
];

/**
 * A fresh phone context (nothing cached) at `phone` (one of PHONES_BY_DPR), its network throttled to
 * `network` when given. Resolves to { context, page, cdp }.
 */
export async function openPhone(browser, phone, network = null) {
  const context = await browser.newContext({ viewport: phone.viewport, deviceScaleFactor: phone.deviceScaleFactor, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  if (network) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', network);
  }
  return { context, page, cdp };
}

/** Navigates `page` to `url` and resolves to the time (ms since navigation start) of the game's first frame. */
export async function firstFrame(page, url, ms = 60000) {
  await page.goto(url);
  return poll(() => page.evaluate(() => window.bramblegate?.firstFrameMs), () => 'the first frame (window.bramblegate.firstFrameMs)', ms);
}

/** Waits until the page's service worker has activated and controls it, and resolves to its cache names. */
export async function waitOffline(page, ms = 30000) {
  await poll(
    () => page.evaluate(async () => (navigator.serviceWorker.controller?.state === 'activated' ? true : undefined)),
    () => 'the service worker to control the page',
    ms,
  );
  return page.evaluate(() => caches.keys());
}

/** Chromium flags: nothing fetched in the background, no first-run work; Playwright adds --no-sandbox. */
export const CHROMIUM_FLAGS = [
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

/** The Chromium binary: $CHROMIUM, else `chromium` or `chromium-browser` on the PATH. */
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no Chromium found: install Debian\'s chromium (scripts/install-deps.sh web) or set CHROMIUM');
}

/** Launches headless Chromium with the flags above and `extraFlags`. */
export function launchChromium(extraFlags = []) {
  return chromium.launch({ executablePath: chromiumPath(), args: [...CHROMIUM_FLAGS, ...extraFlags], timeout: 30000 });
}

/** Polls `probe` (async, returns a value or undefined) until it gives a value; fails with `what()` after `ms`. */
export async function poll(probe, what, ms, every = 50) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await probe();
    if (v !== undefined) return v;
    if (Date.now() > end) throw new Error(`waited ${ms} ms for ${await what()}`);
    await new Promise((r) => setTimeout(r, every));
  }
}

/** A small phone in landscape: 640x360 CSS pixels at device pixel ratio 2. */
export const SMALL_PHONE = { ...PHONE, viewport: { width: 640, height: 360 } };

export class Phone {
  /** Opens a new phone context and page in `browser`, as `device` (Playwright's context options). */
  static async open(browser, device = PHONE) {
    const context = await browser.newContext(device);
    const page = await context.newPage();
    return new Phone(context, page, await context.newCDPSession(page));
  }

  constructor(context, page, cdp) {
    this.context = context;
    this.page = page;
    this.cdp = cdp;
    // Everything the page reports as wrong: console errors, uncaught exceptions, failed requests.
    this.problems = [];
    page.on('console', (m) => m.type() === 'error' && this.problems.push(`console: ${m.text()}`));
    page.on('pageerror', (e) => this.problems.push(`page error: ${e.message}`));
    page.on('requestfailed', (r) => this.problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
    page.on('response', (r) => r.status() >= 400 && this.problems.push(`HTTP ${r.status()}: ${r.url()}`));
    this.firstFrameMs = 0;
    this.canvas = null;
  }

  /** Navigates (or reloads) and waits for the game's first drawn frame. */
  async load(url, { reload = false } = {}) {
    if (reload) await this.page.reload({ waitUntil: 'load' });
    else await this.page.goto(url, { waitUntil: 'load' });
    this.firstFrameMs = await poll(
      () => this.page.evaluate(() => window.bramblegate?.firstFrameMs),
      () => 'the first frame (window.bramblegate.firstFrameMs)',
      30000,
    );
    this.canvas = await this.page.evaluate(() => {
      const r = document.querySelector('canvas').getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
  }

  /** Milliseconds since the first frame, on the page's clock. */
  now() {
    return this.page.evaluate((t0) => performance.now() - t0, this.firstFrameMs);
  }

  /** A driver field's value (parsed), or null when the page does not know it. */
  async field(name) {
    const text = await this.page.evaluate((n) => window.bramblegate.field(n), name);
    return text == null ? null : JSON.parse(text);
  }

  /** Where the clip at a dot path from the root view is now, in design pixels ({x, y, w, h}), or null. */
  async bounds(clipPath) {
    const text = await this.page.evaluate((p) => window.bramblegate.bounds(p), clipPath);
    if (text == null) return null;
    const [x, y, w, h] = JSON.parse(text);
    return { x, y, w, h };
  }

  /** Waits until `test(value of field name)` holds. */
  async waitField(name, test, description, ms = 15000) {
    let last;
    await poll(
      async () => (test((last = await this.field(name))) ? true : undefined),
      () => `${name} to be ${description}; it is ${JSON.stringify(last)}`,
      ms,
    );
  }

  /**
   * Waits until no frame has been drawn for `quietMs`: the game draws only when something changed, so the
   * view then stands still (the play clock redraws once a second, leaving quiet gaps between).
   */
  async waitRest(quietMs = 300, ms = 15000) {
    let since = Date.now();
    let last = -1;
    await poll(
      async () => {
        const f = await this.page.evaluate(() => window.bramblegate.frames);
        if (f !== last) {
          last = f;
          since = Date.now();
          return undefined;
        }
        return Date.now() - since >= quietMs ? true : undefined;
      },
      () => `the view to stand still for ${quietMs} ms (frames drawn: ${last})`,
      ms,
      25,
    );
  }

  /** Design coordinates to the page's CSS pixels. */
  toCss(x, y) {
    const c = this.canvas;
    return { x: c.left + (x * c.width) / DESIGN.width, y: c.top + (y * c.height) / DESIGN.height };
  }

  /** A tap at design coordinates. */
  async tap(x, y) {
    const p = this.toCss(x, y);
    await this.page.touchscreen.tap(p.x, p.y);
  }

  /** One touch event ('touchStart', 'touchMove', 'touchEnd') of a single finger at design coordinates. */
  async touch(type, x, y) {
    const p = this.toCss(x, y);
    await this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, id: 1, radiusX: 1, radiusY: 1, force: 1 }],
    });
  }

  /** Waits for the page's next animation frame (the game's loop runs once in between). */
  nextFrame() {
    return this.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  }

  /**
   * Two taps through the browser's own gesture recogniser (the path a double-tap zoom would take, which
   * plain touch events do not reach), at design coordinates.
   */
  async doubleTap(x, y) {
    const p = this.toCss(x, y);
    await this.cdp.send('Input.synthesizeTapGesture', { x: p.x, y: p.y, tapCount: 2, gestureSourceType: 'touch' });
  }

  /**
   * Scroll offsets, pinch zoom and the layout viewport of the page: a page wider or taller than the phone
   * widens the layout viewport (the browser zooms out to show it all) or can be scrolled.
   */
  viewState() {
    return this.page.evaluate(() => ({
      scrollX: window.scrollX,
      scrollY: window.scrollY,
      scale: window.visualViewport ? window.visualViewport.scale : 1,
      layout: [window.innerWidth, window.innerHeight],
      content: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
    }));
  }

  /** The page as the phone shows it, in device pixels. */
  screenshot() {
    return this.page.screenshot({ type: 'png', scale: 'device', animations: 'allow', caret: 'initial' });
  }

  /**
   * The page goes to the background as when the player switches apps: the document reports itself hidden
   * and `visibilitychange` fires. (Headless Chromium never hides a page by itself.)
   */
  goToBackground() {
    return this.page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
  }

  /** The page comes back to the front: the document reports itself visible again and `visibilitychange` fires. */
  backToFront() {
    return this.page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
  }

  /** From now on the browser's storage refuses every write, as a full or blocked localStorage does. */
  refuseStorage() {
    return this.page.evaluate(() => {
      Storage.prototype.setItem = () => {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    });
  }

  /** The number of saves kept in the browser's storage. */
  syncs() {
    return this.page.evaluate(() => window.bramblegate.syncs);
  }

  /** The game's log lines so far. */
  logs() {
    return this.page.evaluate(() => [...window.bramblegate.logs]);
  }

  close() {
    return this.context.close();
  }
}
