// What a still scene costs a phone's browser, beside a floor page, in one run of headless Chromium on a phone's
// viewport (844x390 CSS px, DPR 2, touch); figures, not a test:
//  - CPU of Chromium's whole process tree over SECONDS (user + system time of every process, in % of one core),
//    with the frames the game drew and the animation frames the page asked for, a second: on the floor page
//    (bench/web/still_floor.c: an SDL page of the same emscripten that drew once), on the game's first scene
//    (its play clock redraws once a second) and on the same scene paused (nothing due);
//  - a tap's latency: from the touch event reaching the page to the next frame drawn, which shows its change
//    (the pause button on its press, the overlay's close button on its release), median of TAPS taps each.
// Every page gets a browser of its own, so each process tree is that page's alone.
//
//   node bench/web/still_scene_cpu.mjs [SITE_DIR] [BENCH_SITE_DIR] [SECONDS] [TAPS]
//   (default build/web/site, build/web/bench-site, 15 s, 15 taps)
import fs from 'node:fs';
import path from 'node:path';

import { startStaticServer } from '../../tests/web/lib/static_server.mjs';
import { DESIGN, PHONE, launchChromium, poll } from '../../tests/web/lib/phone.mjs';

const site = path.resolve(process.argv[2] ?? 'build/web/site');
const benchSite = path.resolve(process.argv[3] ?? 'build/web/bench-site');
const seconds = Number(process.argv[4] ?? 15);
const taps = Number(process.argv[5] ?? 15);
const FLOOR_PAGE = 'still_floor_web.html';
const SETTLE_MS = 2000;  // after a page came to rest, before measuring
const SPLASH_MS = 60000;  // the splash's wait and animation, on a loaded machine
const extraFlags = (process.env.BG_CHROMIUM_FLAGS ?? '').split(' ').filter(Boolean);

// Counts every animation frame the page asks for, whoever asks (the game's loop, emscripten, SDL).
const COUNT_ANIMATION_FRAMES = () => {
  const ask = window.requestAnimationFrame.bind(window);
  window.bgBenchAnimationFrames = 0;
  window.requestAnimationFrame = (cb) => {
    window.bgBenchAnimationFrames++;
    return ask(cb);
  };
};

/**
 * CPU time (ns) that the descendants of process `root` (not `root` itself) have run so far: each thread's time
 * on a CPU from /proc/PID/task/TID/schedstat, finer than the 10 ms ticks of /proc/PID/stat. A thread that ended
 * meanwhile takes its time with it; Chromium's threads live as long as its processes.
 */
function treeCpuNs(root) {
  const parent = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      // The fields after the command's closing parenthesis: state, then the parent's pid.
      parent.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // gone meanwhile
    }
  }
  const below = (pid) => {
    for (let p = parent.get(pid) ?? 0; p > 1; p = parent.get(p) ?? 0) if (p === root) return true;
    return false;
  };
  let ns = 0;
  for (const pid of parent.keys()) {
    if (!below(pid)) continue;
    let tasks = [];
    try {
      tasks = fs.readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const tid of tasks) {
      try {
        ns += Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]);
      } catch {
        // ended meanwhile
      }
    }
  }
  return ns;
}

/**
 * CPU of the browser's process tree (% of one core), page frames and animation frames a second, over `seconds`.
 * The browser is this program's only child process then.
 */
async function measure(page) {
  const pid = process.pid;
  const count = () => page.evaluate(() => ({ raf: window.bgBenchAnimationFrames, drawn: window.bramblegate?.frames ?? 0 }));
  const c0 = await count();
  const t0 = treeCpuNs(pid);
  const start = process.hrtime.bigint();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const t1 = treeCpuNs(pid);
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  const c1 = await count();
  return {
    cpu: ((t1 - t0) / 1e9 / wall) * 100,
    raf: (c1.raf - c0.raf) / wall,
    drawn: (c1.drawn - c0.drawn) / wall,
  };
}

const show = (what, m) =>
  console.log(`${what.padEnd(44)} CPU ${m.cpu.toFixed(2).padStart(6)}%   frames drawn ${m.drawn.toFixed(1).padStart(5)}/s   ` +
    `animation frames asked ${m.raf.toFixed(1).padStart(5)}/s`);

/** A fresh browser with one phone page that counts its animation frames. */
async function openPhone() {
  const browser = await launchChromium(extraFlags);
  const context = await browser.newContext(PHONE);
  await context.addInitScript(COUNT_ANIMATION_FRAMES);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  return { browser, page, cdp };
}

/** The game's page: where clips are, touches at their centres, fields. */
class Game {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
  }
  async field(name) {
    const text = await this.page.evaluate((n) => window.bramblegate.field(n), name);
    return text == null ? null : JSON.parse(text);
  }
  async waitField(name, test, what, ms = 15000) {
    await poll(async () => (test(await this.field(name)) ? true : undefined), () => `${name} to be ${what}`, ms);
  }
  async centre(clipPath) {
    const text = await this.page.evaluate((p) => window.bramblegate.bounds?.(p), clipPath);
    if (!text) throw new Error(`the page does not show ${clipPath} (or cannot tell where clips are)`);
    const [x, y, w, h] = JSON.parse(text);
    const r = await this.page.evaluate(() => document.querySelector('canvas').getBoundingClientRect().toJSON());
    return { x: r.left + ((x + w / 2) * r.width) / DESIGN.width, y: r.top + ((y + h / 2) * r.height) / DESIGN.height };
  }
  touch(type, p) {
    return this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, id: 1, radiusX: 1, radiusY: 1, force: 1 }],
    });
  }
  async tap(clipPath) {
    const p = await this.centre(clipPath);
    await this.touch('touchStart', p);
    await this.touch('touchEnd', p);
  }
  async waitRest(quietMs = 500) {
    let last = -1;
    let since = Date.now();
    await poll(async () => {
      const f = await this.page.evaluate(() => window.bramblegate.frames);
      if (f !== last) {
        last = f;
        since = Date.now();
        return undefined;
      }
      return Date.now() - since >= quietMs ? true : undefined;
    }, () => 'the view to come to rest', 30000, 25);
  }

  /**
   * One touch event at `p` and the time (ms) from its arrival in the page to the next frame drawn, or null when
   * no frame came within `ms`.
   */
  async timedTouch(type, p, ms = 2000) {
    await this.page.evaluate((kind) => {
      window.bgBenchTouchAt = undefined;
      window.bgBenchFrameAt = undefined;
      addEventListener(kind, () => (window.bgBenchTouchAt = performance.now()), { capture: true, once: true });
      const drawn = Module.bgFrameDrawn;
      Module.bgFrameDrawn = () => {
        if (window.bgBenchTouchAt !== undefined && window.bgBenchFrameAt === undefined) window.bgBenchFrameAt = performance.now();
        drawn();
      };
      window.bgBenchRestore = () => (Module.bgFrameDrawn = drawn);
    }, type.toLowerCase());
    await this.touch(type, p);
    const end = Date.now() + ms;
    let r;
    while (Date.now() < end) {
      r = await this.page.evaluate(() => (window.bgBenchFrameAt === undefined ? null : window.bgBenchFrameAt - window.bgBenchTouchAt));
      if (r !== null) break;
      await new Promise((res) => setTimeout(res, 20));
    }
    await this.page.evaluate(() => window.bgBenchRestore());
    return r;
  }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function floorPage(url, redrawMs, what) {
  const { browser, page } = await openPhone();
  try {
    await page.goto(`${url}${FLOOR_PAGE}?redrawMs=${redrawMs}`);
    await poll(() => page.evaluate(() => window.stillFloorDrawn), () => 'the floor page to draw', 30000);
    await new Promise((r) => setTimeout(r, SETTLE_MS));
    const before = await page.evaluate(() => window.stillFloorDrawn);
    const m = await measure(page);
    m.drawn = ((await page.evaluate(() => window.stillFloorDrawn)) - before) / seconds;
    show(what, m);
  } finally {
    await browser.close();
  }
}

async function gamePage(url) {
  const { browser, page, cdp } = await openPhone();
  const game = new Game(page, cdp);
  try {
    await page.goto(url);
    await poll(() => page.evaluate(() => window.bramblegate?.firstFrameMs), () => 'the first frame', 60000);
    await game.waitField('screen', (s) => s === 2, '2 (the menu)', SPLASH_MS);
    await game.waitRest();
    await game.tap('overlay.service_interstitial.close_btn');
    await game.tap('play_btn');
    await game.waitField('screen', (s) => s === 3, '3 (the instructions)');
    await game.waitRest();
    await game.tap('next_btns');
    await game.waitField('screen', (s) => s === 4, '4 (the first scene)');
    await game.waitRest();
    await new Promise((r) => setTimeout(r, SETTLE_MS));
    show('ours: the first scene, its clock running', await measure(page));

    const pause = await game.centre('mute_btn');
    await game.touch('touchStart', pause);
    await game.touch('touchEnd', pause);
    await game.waitField('Ads.gametimePause', (v) => v === true, 'true (paused)');
    await game.waitRest();
    await new Promise((r) => setTimeout(r, SETTLE_MS));
    show('ours: the first scene, paused', await measure(page));

    // The pause button reacts on its press, the overlay's close button on its release (a click).
    const close = await game.centre('mute_bg.CloseMcBtn');
    await game.touch('touchStart', close);
    const onPress = [];
    const onRelease = [await game.timedTouch('touchEnd', close)];
    for (let i = 0; i < taps; i++) {
      await game.waitRest(300);
      onPress.push(await game.timedTouch('touchStart', pause));
      await game.touch('touchEnd', pause);
      await game.waitRest(300);
      await game.touch('touchStart', close);
      if (i + 1 < taps) onRelease.push(await game.timedTouch('touchEnd', close));
    }
    await game.touch('touchEnd', close);
    const shown = (xs) => {
      const ok = xs.filter((x) => x !== null);
      const missed = xs.length - ok.length;
      return `median ${median(ok).toFixed(1)} ms (min ${Math.min(...ok).toFixed(1)}, max ${Math.max(...ok).toFixed(1)}; ` +
        `${ok.length} taps${missed ? `, ${missed} drew no frame` : ''})`;
    };
    console.log(`tap to the frame that shows it: pause button (press)     ${shown(onPress)}`);
    console.log(`tap to the frame that shows it: overlay's close (release) ${shown(onRelease)}`);
  } finally {
    await browser.close();
  }
}

async function main() {
  for (const [what, file] of [['the site', path.join(site, 'index.html')], ['the floor page', path.join(benchSite, FLOOR_PAGE)]]) {
    if (!fs.existsSync(file)) throw new Error(`no ${what} at ${file} (make bench-web builds it)`);
  }
  const siteServer = await startStaticServer(site);
  const benchServer = await startStaticServer(benchSite);
  try {
    console.log(`== a still scene's cost, ${seconds} s each, headless Chromium at 844x390 CSS px, DPR 2`);
    await floorPage(benchServer.url, 0, 'floor: an SDL page that drew once');
    await floorPage(benchServer.url, 1000, 'floor: the same drawing anew once a second');
    await gamePage(siteServer.url);
  } finally {
    await siteServer.close();
    await benchServer.close();
  }
}

main().catch((e) => {
  console.error(`still_scene_cpu: ${e.message}`);
  process.exit(1);
});
