// Compares two pictures of the same size: the mean difference over every channel of every pixel, and the
// share of pixels that differ by more than a threshold in some channel from every pixel near the same place
// in the other picture, counted in solid patches only. The two figures catch different faults: a darker,
// shifted or stretched view moves the mean; a missing icon or a wrong picture moves the share, while an
// edge drawn a pixel or two aside by another rasteriser (art resampled from another density, a view edge
// rounded the other way) does not.
import fs from 'node:fs';
import path from 'node:path';
import { PNG } from 'pngjs';

/** Default tolerances: art resampled at another density differs slightly along every edge. */
export const DEFAULT_TOLERANCE = {
  // Mean absolute difference of the R, G and B channels, in 0..255 (the game's views at 1688x780 from 2x
  // art against the desktop's: 0.3-2.4).
  maxMean: 5,
  // Share of pixels (0..1) in solid patches of pixels whose largest channel difference from everything
  // within `shiftTolerance` exceeds `pixelThreshold` (the game's views: 0; a strip icon taken: 0.47%; the
  // scene's trowel drawn 6 design pixels aside: 0.048%, missing: 0.127%).
  maxShare: 0.0002,
  pixelThreshold: 64,
  // How far (pixels) an edge may lie from where the other picture has it.
  shiftTolerance: 2,
};

/** Decodes a PNG buffer to { width, height, data } with 8-bit RGBA pixels. */
export function decodePng(buffer) {
  return PNG.sync.read(buffer, { skipRescale: false });
}

/**
 * Compares two PNG buffers. Returns { ok, reason, width, height, mean, share, diff }: `diff` is a PNG of
 * the second picture dimmed, with the far pixels in red; pictures of different sizes are never ok.
 */
export function comparePng(aBuffer, bBuffer, tolerance = DEFAULT_TOLERANCE) {
  const t = { ...DEFAULT_TOLERANCE, ...tolerance };
  const a = decodePng(aBuffer);
  const b = decodePng(bBuffer);
  if (a.width !== b.width || a.height !== b.height) {
    return { ok: false, reason: `sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`, diff: null };
  }
  const out = new PNG({ width: a.width, height: a.height });
  const n = a.width * a.height;
  const { width: w, height: h } = a;
  const r = t.shiftTolerance;
  // Whether pixel i of `p` has a pixel within r of (x, y) in `q` no farther than the threshold.
  const near = (p, q, i, x, y) => {
    for (let yy = Math.max(0, y - r); yy <= Math.min(h - 1, y + r); yy++) {
      for (let xx = Math.max(0, x - r); xx <= Math.min(w - 1, x + r); xx++) {
        const j = (yy * w + xx) * 4;
        if (Math.max(Math.abs(p[i] - q[j]), Math.abs(p[i + 1] - q[j + 1]), Math.abs(p[i + 2] - q[j + 2])) <= t.pixelThreshold) {
          return true;
        }
      }
    }
    return false;
  };
  let sum = 0;
  const far = new Uint8Array(n);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const i = (y * w + x) * 4;
      // Both sides are opaque views; alpha is ignored.
      const dr = Math.abs(a.data[i] - b.data[i]);
      const dg = Math.abs(a.data[i + 1] - b.data[i + 1]);
      const db = Math.abs(a.data[i + 2] - b.data[i + 2]);
      sum += dr + dg + db;
      far[y * w + x] = Math.max(dr, dg, db) > t.pixelThreshold &&
        (!near(a.data, b.data, i, x, y) || !near(b.data, a.data, i, x, y)) ? 1 : 0;
    }
  }
  // Only far pixels whose eight neighbours are far too count: a seam or a border row a pixel or two wide
  // (the view's edge rounded the other way) is dropped, a missing or changed object is not.
  let over = 0;
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const k = y * w + x;
      let solid = far[k] === 1;
      for (let yy = y - 1; solid && yy <= y + 1; yy++) {
        for (let xx = x - 1; solid && xx <= x + 1; xx++) {
          if (yy >= 0 && yy < h && xx >= 0 && xx < w && !far[yy * w + xx]) solid = false;
        }
      }
      if (solid) over++;
      const i = k * 4;
      const grey = (b.data[i] + b.data[i + 1] + b.data[i + 2]) / 9;
      // Red: counted; orange: far but thin.
      out.data[i] = far[k] ? 255 : grey;
      out.data[i + 1] = far[k] ? (solid ? 0 : 160) : grey;
      out.data[i + 2] = far[k] ? 0 : grey;
      out.data[i + 3] = 255;
    }
  }
  const mean = sum / (n * 3);
  const share = over / n;
  const reasons = [];
  if (mean > t.maxMean) reasons.push(`mean difference ${mean.toFixed(2)} > ${t.maxMean}`);
  if (share > t.maxShare) {
    reasons.push(`${(share * 100).toFixed(3)}% of pixels (in solid patches) differ by more than ${t.pixelThreshold} from all within ${r} px > ${t.maxShare * 100}%`);
  }
  return {
    ok: reasons.length === 0,
    reason: reasons.join('; '),
    width: a.width,
    height: a.height,
    mean,
    share,
    diff: PNG.sync.write(out),
  };
}

/** Writes NAME-web.png, NAME-desktop.png and NAME-diff.png into `dir`; returns the folder. */
export function writeComparison(dir, name, web, desktop, diff) {
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, `${name}-web.png`), web);
  fs.writeFileSync(path.join(dir, `${name}-desktop.png`), desktop);
  if (diff) fs.writeFileSync(path.join(dir, `${name}-diff.png`), diff);
  return dir;
}
