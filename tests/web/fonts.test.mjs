// The browser build's fonts are subset to the game's texts (web/game_texts.py): every text the game can
// show must still find each of its characters in the font it is drawn with. The texts are the clip files'
// text fields (each in its own font or the stage's) and what the code writes into them: the play clock
// ("M:SS"), the score and the item counts (digits).
//
//   BG_WEB_FONTS  the subset fonts (default: the fonts folder beside BG_WEB_SITE, build/web/fonts)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.resolve(process.env.BG_WEB_SITE ?? path.join(repo, 'build/web/site'));
const fontsDir = path.resolve(process.env.BG_WEB_FONTS ?? path.join(path.dirname(site), 'fonts'));
const clipsDir = path.join(repo, 'assets/clips');
// The texts the code sets: numbers and the clock's colon.
const CODE_TEXT = '0123456789:';

/** The code points a TrueType font maps to a glyph other than .notdef (its cmap's format 4 or 12 table). */
export function mappedCodePoints(buffer) {
  const v = new DataView(buffer.buffer, buffer.byteOffset, buffer.byteLength);
  const tables = v.getUint16(4);
  let cmap = -1;
  for (let i = 0; i < tables; i++) {
    const at = 12 + i * 16;
    if (buffer.toString('latin1', at, at + 4) === 'cmap') cmap = v.getUint32(at + 8);
  }
  if (cmap < 0) throw new Error('no cmap table');
  const points = new Set();
  const subtables = v.getUint16(cmap + 2);
  for (let i = 0; i < subtables; i++) {
    const platform = v.getUint16(cmap + 4 + i * 8);
    const encoding = v.getUint16(cmap + 6 + i * 8);
    const at = cmap + v.getUint32(cmap + 8 + i * 8);
    const unicode = platform === 0 || (platform === 3 && (encoding === 1 || encoding === 10));
    if (!unicode) continue;
    const format = v.getUint16(at);
    if (format === 4) {
      const segs = v.getUint16(at + 6) / 2;
      const ends = at + 14;
      const starts = ends + segs * 2 + 2;
      const deltas = starts + segs * 2;
      const ranges = deltas + segs * 2;
      for (let s = 0; s < segs; s++) {
        const end = v.getUint16(ends + s * 2);
        const start = v.getUint16(starts + s * 2);
        const delta = v.getInt16(deltas + s * 2);
        const range = v.getUint16(ranges + s * 2);
        for (let c = start; c <= end && c !== 0xffff; c++) {
          let glyph;
          if (range === 0) glyph = (c + delta) & 0xffff;
          else {
            glyph = v.getUint16(ranges + s * 2 + range + (c - start) * 2);
            if (glyph !== 0) glyph = (glyph + delta) & 0xffff;
          }
          if (glyph !== 0) points.add(c);
        }
      }
    } else if (format === 12) {
      const groups = v.getUint32(at + 12);
      for (let g = 0; g < groups; g++) {
        const start = v.getUint32(at + 16 + g * 12);
        const end = v.getUint32(at + 20 + g * 12);
        const glyph = v.getUint32(at + 24 + g * 12);
        for (let c = start; c <= end; c++) if (glyph + (c - start) !== 0) points.add(c);
      }
    }
  }
  return points;
}

/** Every text field of the clip files as [file, text, font]. */
function clipTexts(defaultFont) {
  const out = [];
  const walk = (file, node) => {
    if (Array.isArray(node)) return node.forEach((n) => walk(file, n));
    if (!node || typeof node !== 'object') return;
    const t = node.text;
    if (t && typeof t === 'object' && typeof t.value === 'string') out.push([file, t.value, t.font ?? defaultFont]);
    for (const v of Object.values(node)) walk(file, v);
  };
  for (const f of fs.readdirSync(clipsDir).filter((n) => n.endsWith('.json')).sort()) {
    walk(f, JSON.parse(fs.readFileSync(path.join(clipsDir, f), 'utf8')));
  }
  return out;
}

test('every text the game can show has its glyphs in the subset fonts', () => {
  assert.ok(fs.existsSync(fontsDir), `the subset fonts are missing: ${fontsDir} (make web builds them)`);
  const stage = JSON.parse(fs.readFileSync(path.join(clipsDir, 'stage.json'), 'utf8'));
  const texts = clipTexts(stage.font);
  assert.ok(texts.length > 0, 'no text fields found in the clip files');
  const fonts = new Map();
  const glyphs = (font) => {
    if (!fonts.has(font)) fonts.set(font, mappedCodePoints(fs.readFileSync(path.join(fontsDir, font))));
    return fonts.get(font);
  };
  // Each missing character once a font, with the first text that needs it.
  const missing = new Map();
  const check = (where, text, font) => {
    for (const ch of text) {
      if (ch === '\n' || glyphs(font).has(ch.codePointAt(0)) || missing.has(ch + font)) continue;
      const shown = text.length > 40 ? `${text.slice(0, 40)}…` : text;
      missing.set(ch + font, `${JSON.stringify(ch)} in ${font}, for ${JSON.stringify(shown)} (${where})`);
    }
  };
  for (const [file, text, font] of texts) check(file, text, font);
  // The code's numbers may be written into any text field, so into any of its fonts.
  for (const font of new Set(texts.map(([, , f]) => f))) check('the code', CODE_TEXT, font);
  assert.deepEqual([...missing.values()], [], 'characters without a glyph');
});

test('the font reader finds what a whole font maps and nothing it does not', () => {
  const whole = mappedCodePoints(fs.readFileSync(path.join(repo, 'assets/fonts/DejaVuSans.ttf')));
  for (const ch of 'Aa0:€ж') assert.ok(whole.has(ch.codePointAt(0)), ch);
  assert.ok(!whole.has(0xe000), 'a private-use code point DejaVu does not map');
});
