// One game played twice at once: by touch in the browser, and through the desktop's script driver on its
// virtual clock, kept at the browser's time since the first frame. Each touch goes to the same design
// coordinates on both (where the desktop says the clip is), each picture is taken at the same moment, so
// the two views must match but for resampled edges.
import fs from 'node:fs';
import path from 'node:path';
import { comparePng, writeComparison, DEFAULT_TOLERANCE } from './png_compare.mjs';

/** How close (ms) to a tick of the play clock a picture may be taken: the digits must not change under it. */
const CLOCK_MARGIN_MS = 150;

export class TwinPlay {
  /** `failDir`: where the pictures of a failed comparison go (a folder per moment). */
  constructor(phone, desktop, { failDir, tolerance = DEFAULT_TOLERANCE }) {
    this.phone = phone;
    this.desktop = desktop;
    this.failDir = failDir;
    this.tolerance = tolerance;
    // The browser time of the touch that last started the play clock (its ticks fall on whole seconds
    // after it), or null before the first scene.
    this.clockStart = null;
    this.comparisons = [];
  }

  /** Brings the desktop's clock up to the browser's. */
  async sync() {
    const t = await this.phone.now();
    await this.desktop.advanceTo(t);
    return t;
  }

  /** The centre of a clip, in design coordinates, as the desktop shows it now. */
  async centre(clipPath) {
    await this.sync();
    const [x, y, w, h] = await this.desktop.bounds(clipPath);
    return { x: x + w / 2, y: y + h / 2 };
  }

  /** Taps at design coordinates on both. `startsClock` marks a tap that (re)starts the play clock. */
  async tapAt(x, y, { startsClock = false } = {}) {
    await this.phone.tap(x, y);
    const t = await this.sync();
    if (startsClock) this.clockStart = t;
    await this.desktop.press(x, y);
    await this.desktop.release(x, y);
  }

  /** Taps the clip at a dot path on both (at its centre, as the driver's `tap` does). */
  async tap(clipPath, options) {
    const c = await this.centre(clipPath);
    await this.tapAt(c.x, c.y, options);
  }

  /** A double tap at design coordinates, on both (two taps at one moment on the desktop). */
  async doubleTap(x, y) {
    await this.phone.doubleTap(x, y);
    await this.sync();
    for (let i = 0; i < 2; i++) {
      await this.desktop.press(x, y);
      await this.desktop.release(x, y);
    }
  }

  /** Drags one finger from the centre of one clip to the centre of another in `steps` moves, a frame apart. */
  async drag(fromPath, toPath, steps = 10) {
    const a = await this.centre(fromPath);
    const b = await this.centre(toPath);
    await this.phone.touch('touchStart', a.x, a.y);
    await this.sync();
    await this.desktop.press(a.x, a.y);
    for (let i = 1; i <= steps; i++) {
      const x = a.x + ((b.x - a.x) * i) / steps;
      const y = a.y + ((b.y - a.y) * i) / steps;
      await this.phone.nextFrame();
      await this.phone.touch('touchMove', x, y);
      await this.sync();
      await this.desktop.move(x, y);
    }
    await this.phone.nextFrame();
    await this.phone.touch('touchEnd', b.x, b.y);
    await this.sync();
    await this.desktop.release(b.x, b.y);
  }

  /** The browser goes to the background (the desktop is deactivated at the same moment). */
  async goToBackground() {
    await this.phone.goToBackground();
    await this.sync();
    await this.desktop.deactivate();
  }

  /**
   * Takes a picture of both at one moment and compares them. Waits for the view to stand still first, and
   * keeps clear of the play clock's ticks so both show the same time. Returns the comparison; on a
   * mismatch the three pictures are in `failDir/NAME/` and `result.folder` names it.
   */
  async compare(name) {
    for (let attempt = 0; attempt < 3; attempt++) {
      await this.phone.waitRest();
      if (this.clockStart !== null) {
        const phase = (((await this.phone.now()) - this.clockStart) % 1000 + 1000) % 1000;
        if (phase < CLOCK_MARGIN_MS || phase > 1000 - 2 * CLOCK_MARGIN_MS) {
          await new Promise((r) => setTimeout(r, (1000 + 2 * CLOCK_MARGIN_MS - phase) % 1000));
        }
      }
      const before = await this.phone.field('Ads.timerunss');
      const t = await this.phone.now();
      const web = await this.phone.screenshot();
      const after = await this.phone.field('Ads.timerunss');
      if (before !== after) continue;
      await this.desktop.advanceTo(t);
      const desktopSeconds = await this.desktop.get('Ads.timerunss');
      const desktop = await this.desktop.screenshot();
      const result = comparePng(web, desktop, this.tolerance);
      result.name = name;
      result.webSeconds = before;
      result.desktopSeconds = desktopSeconds;
      // Both clocks stand at the same time since the first frame: the play clock must agree.
      if (before !== desktopSeconds) {
        result.ok = false;
        result.reason = [result.reason, 'the play clocks disagree'].filter(Boolean).join('; ');
      }
      // The folder of this moment holds the pictures of its last failure only.
      fs.rmSync(path.join(this.failDir, name), { recursive: true, force: true });
      if (!result.ok) {
        result.folder = writeComparison(path.join(this.failDir, name), name, web, desktop, result.diff);
        result.reason += ` (play clock: web ${before} s, desktop ${desktopSeconds} s; pictures in ${result.folder})`;
      }
      this.comparisons.push(result);
      return result;
    }
    throw new Error(`${name}: the play clock ticked during every one of three pictures`);
  }
}
