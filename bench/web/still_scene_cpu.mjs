// What a still scene costs a phone's browser, beside a floor page, in one run of headless Chromium on a phone's
// viewport (touch) at each device pixel ratio asked for; figures, not a test:
//  - CPU of Chromium's whole process tree over SECONDS (user + system time of every process, in % of one core),
//    with the frames the game drew and the animation frames the page asked for, a second: on the floor page
//    (bench/web/still_floor.c: an SDL page of the same emscripten that drew once), on the game's first scene
//    (its play clock redraws once a second) and on the same scene paused (nothing due); each followed by where
//    that CPU went, by process and thread (the browser's, the page's main thread and compositor, the GPU
//    process's main thread and its software rasteriser's workers, the display compositor);
//  - a tap's latency: from the touch event reaching the page to the next frame drawn, which shows its change
//    (the pause button on its press, the overlay's close button on its release), median of TAPS taps each.
// Every page gets a browser of its own, so each process tree is that page's alone.
//
//   node bench/web/still_scene_cpu.mjs [SITE_DIR] [BENCH_SITE_DIR] [SECONDS] [TAPS] [DPRS]
//   (default build/web/site, build/web/bench-site, 15 s, 15 taps, DPRs "2,3": 844x390 CSS px at DPR 2,
//   915x412 at DPR 3)
import fs from 'node:fs';
import path from 'node:path';

import { startStaticServer } from '../../tests/web/lib/static_server.mjs';
import { PHONE, PHONES_BY_DPR, Phone, launchChromium, poll } from '../../tests/web/lib/phone.mjs';

const site = path.resolve(process.argv[2] ?? 'build/web/site');
const benchSite = path.resolve(process.argv[3] ?? 'build/web/bench-site');
const seconds = Number(process.argv[4] ?? 15);
const taps = Number(process.argv[5] ?? 15);
const dprs = (process.argv[6] ?? '2,3').split(',').map(Number);
const FLOOR_PAGE = 'still_floor_web.html';
const SETTLE_MS = 2000;  // after a page came to rest, before measuring
// After the game's view changed (a new scene, the pause overlay): its JavaScript heap is collected 10-20 s later
// (the pictures just drawn went through canvases), a burst of about 1% of a core for 10 s on the page's threads;
// the still scene is measured after it.
const AFTER_CHANGE_MS = 30000;
const SPLASH_MS = 60000;  // the splash's wait and animation, on a loaded machine
// Threads taking less than this share of a page's CPU, or less than MIN_SHOWN % of a core, are summed as "other".
const SHARE_SHOWN = 0.05;
const MIN_SHOWN = 0.01;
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

const readOr = (file, fallback) => {
  try {
    return fs.readFileSync(file, 'utf8');
  } catch {
    return fallback;  // gone meanwhile
  }
};

/**
 * CPU time (ns) that each thread below process `root` (not `root` itself) has run so far, keyed by its
 * process's kind and its own name ("gpu-process CrGpuMain"): each thread's time on a CPU from
 * /proc/PID/task/TID/schedstat, finer than the 10 ms ticks of /proc/PID/stat. Same-named threads of a kind are
 * summed. A thread that ended meanwhile takes its time with it; Chromium's threads live as long as its
 * processes.
 */
function treeCpuNs(root) {
  const parent = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const stat = readOr(`/proc/${name}/stat`, null);
    // The fields after the command's closing parenthesis: state, then the parent's pid.
    if (stat) parent.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
  }
  const below = (pid) => {
    for (let p = parent.get(pid) ?? 0; p > 1; p = parent.get(p) ?? 0) if (p === root) return true;
    return false;
  };
  const byThread = new Map();
  for (const pid of parent.keys()) {
    if (!below(pid)) continue;
    const type = /--type=([\w-]+)/.exec(readOr(`/proc/${pid}/cmdline`, ''));
    const kind = type ? type[1] : 'browser';
    let tasks = [];
    try {
      tasks = fs.readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const tid of tasks) {
      const ns = Number(readOr(`/proc/${pid}/task/${tid}/schedstat`, '0').split(' ')[0]);
      // Numbered workers ("Thread<03>": the software rasteriser's) are one pool; the process's first thread is
      // its main one.
      const comm = readOr(`/proc/${pid}/task/${tid}/comm`, '?').trim().replace(/<\d+>$/, '<n>').replace(/\d+$/, '');
      const thread = tid === String(pid) ? 'main' : comm;
      const key = `${kind} ${thread}`;
      byThread.set(key, (byThread.get(key) ?? 0) + ns);
    }
  }
  return byThread;
}

/**
 * CPU of the browser's process tree (% of one core), page frames and animation frames a second, over `seconds`,
 * and its share by thread. The browser is this program's only child process then.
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
  const threads = [...t1].map(([k, ns]) => [k, ((ns - (t0.get(k) ?? 0)) / 1e9 / wall) * 100]);
  return {
    cpu: threads.reduce((s, [, c]) => s + c, 0),
    threads,
    raf: (c1.raf - c0.raf) / wall,
    drawn: (c1.drawn - c0.drawn) / wall,
  };
}

function show(what, m) {
  console.log(`${what.padEnd(44)} CPU ${m.cpu.toFixed(2).padStart(6)}%   frames drawn ${m.drawn.toFixed(1).padStart(5)}/s   ` +
    `animation frames asked ${m.raf.toFixed(1).padStart(5)}/s`);
  const shown = m.threads.filter(([, c]) => c >= Math.max(m.cpu * SHARE_SHOWN, MIN_SHOWN)).sort((a, b) => b[1] - a[1]);
  const other = m.cpu - shown.reduce((s, [, c]) => s + c, 0);
  const parts = shown.map(([k, c]) => `${k} ${c.toFixed(2)}`).concat(other > 0 ? [`other ${other.toFixed(2)}`] : []);
  console.log(`    of which (%): ${parts.join(', ')}`);
}

/** A fresh browser with one phone page that counts its animation frames. */
async function openPhone(device) {
  const browser = await launchChromium(extraFlags);
  const phone = await Phone.open(browser, device);
  await phone.context.addInitScript(COUNT_ANIMATION_FRAMES);
  return { browser, phone };
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

/**
 * One touch event at design point `p` and the time (ms) from its arrival in the page to the next frame drawn,
 * or null when no frame came within `ms`.
 */
async function timedTouch(phone, type, p, ms = 2000) {
  await phone.page.evaluate((kind) => {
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
  await phone.touch(type, p.x, p.y);
  const end = Date.now() + ms;
  let r = null;
  while (Date.now() < end) {
    r = await phone.page.evaluate(() => (window.bgBenchFrameAt === undefined ? null : window.bgBenchFrameAt - window.bgBenchTouchAt));
    if (r !== null) break;
    await new Promise((res) => setTimeout(res, 20));
  }
  await phone.page.evaluate(() => window.bgBenchRestore());
  return r;
}

async function floorPage(device, url, redrawMs, what) {
  const { browser, phone } = await openPhone(device);
  const { page } = phone;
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

async function gamePage(device, url) {
  const { browser, phone } = await openPhone(device);
  const centre = async (clipPath) => {
    const b = await phone.bounds(clipPath);
    if (!b) throw new Error(`the page does not show ${clipPath}`);
    return { x: b.x + b.w / 2, y: b.y + b.h / 2 };
  };
  const tap = async (clipPath) => {
    const p = await centre(clipPath);
    await phone.touch('touchStart', p.x, p.y);
    await phone.touch('touchEnd', p.x, p.y);
  };
  const rest = (quietMs = 500) => phone.waitRest(quietMs, 30000);
  try {
    await phone.load(url);
    await phone.waitField('screen', (s) => s === 2, '2 (the menu)', SPLASH_MS);
    await rest();
    await tap('overlay.service_interstitial.close_btn');
    await tap('play_btn');
    await phone.waitField('screen', (s) => s === 3, '3 (the instructions)');
    await rest();
    await tap('next_btns');
    await phone.waitField('screen', (s) => s === 4, '4 (the first scene)');
    await rest();
    await new Promise((r) => setTimeout(r, AFTER_CHANGE_MS));
    show('ours: the first scene, its clock running', await measure(phone.page));

    await tap('mute_btn');
    await phone.waitField('Ads.gametimePause', (v) => v === true, 'true (paused)');
    await rest();
    await new Promise((r) => setTimeout(r, AFTER_CHANGE_MS));
    show('ours: the first scene, paused', await measure(phone.page));

    // The pause button reacts on its press, the overlay's close button on its release (a click).
    const pause = await centre('mute_btn');
    const close = await centre('mute_bg.CloseMcBtn');
    await phone.touch('touchStart', close.x, close.y);
    const onPress = [];
    const onRelease = [await timedTouch(phone, 'touchEnd', close)];
    for (let i = 0; i < taps; i++) {
      await rest(300);
      onPress.push(await timedTouch(phone, 'touchStart', pause));
      await phone.touch('touchEnd', pause.x, pause.y);
      await rest(300);
      await phone.touch('touchStart', close.x, close.y);
      if (i + 1 < taps) onRelease.push(await timedTouch(phone, 'touchEnd', close));
    }
    await phone.touch('touchEnd', close.x, close.y);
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
    for (const dpr of dprs) {
      const known = PHONES_BY_DPR.find((p) => p.deviceScaleFactor === dpr);
      if (!known) throw new Error(`no phone at DPR ${dpr} (there are ${PHONES_BY_DPR.map((p) => p.deviceScaleFactor).join(', ')})`);
      const device = { ...PHONE, viewport: known.viewport, deviceScaleFactor: dpr };
      console.log(`== a still scene's cost, ${seconds} s each, headless Chromium at ${known.name} CSS px`);
      await floorPage(device, benchServer.url, 0, 'floor: an SDL page that drew once');
      await floorPage(device, benchServer.url, 1000, 'floor: the same drawing anew once a second');
      await gamePage(device, siteServer.url);
    }
  } finally {
    await siteServer.close();
    await benchServer.close();
  }
}

main().catch((e) => {
  console.error(`still_scene_cpu: ${e.message}`);
  process.exit(1);
});
