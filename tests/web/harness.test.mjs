// The two pieces of the browser test that decide its verdict on their own: the static server (what it
// serves, and that nothing outside the site can be had) and the picture comparison.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { PNG } from 'pngjs';

import zlib from 'node:zlib';

import { CACHE_OTHER, CACHE_VERSIONED, pickEncoding, resolveInside, startStaticServer } from './lib/static_server.mjs';
import { comparePng } from './lib/png_compare.mjs';

test('the static server serves the site folder and nothing outside it', async (t) => {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'bg-server-'));
  const site = path.join(top, 'site');
  fs.mkdirSync(path.join(site, 'art@2x'), { recursive: true });
  fs.writeFileSync(path.join(site, 'index.html'), '<p>game</p>');
  fs.writeFileSync(path.join(site, 'game.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  fs.writeFileSync(path.join(site, 'art@2x', 'a b.png'), 'png');
  fs.writeFileSync(path.join(top, 'secret.txt'), 'secret');
  fs.symlinkSync(path.join(top, 'secret.txt'), path.join(site, 'link.txt'));
  const server = await startStaticServer(site);
  t.after(async () => {
    await server.close();
    fs.rmSync(top, { recursive: true, force: true });
  });

  const cases = [
    // [request path, status, content type]
    ['/', 200, 'text/html; charset=utf-8'],
    ['/game.wasm', 200, 'application/wasm'],
    ['/art%402x/a%20b.png?v=1', 200, 'image/png'],
    ['/missing.js', 404],
    ['/art@2x', 404],
    ['/../secret.txt', 403],
    ['/%2e%2e/secret.txt', 403],
    ['/art@2x/..%2F..%2Fsecret.txt', 403],
    ['/link.txt', 403],
    ['/game.wasm%00.html', 403],
  ];
  for (const [p, status, type] of cases) {
    // fetch() would normalise the dots away itself; a raw request sends the path as written.
    const res = await rawGet(server.url, p);
    assert.equal(res.status, status, p);
    if (type) assert.equal(res.type, type, p);
    if (status !== 200) assert.ok(!res.body.includes('secret'), `${p} leaked a file from outside the site`);
  }
  assert.equal((await fetch(server.url + 'game.wasm', { method: 'POST' })).status, 405);
  assert.equal(resolveInside(site, '/%E0%A4%A'), null, 'a malformed escape names nothing');
});

test('the static server compresses as the browser asks and lets versioned files be cached for good', async (t) => {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'bg-server-'));
  const wasm = Buffer.alloc(64 * 1024, 'wasm module ');
  fs.mkdirSync(path.join(site, 'v', 'abc123'), { recursive: true });
  fs.writeFileSync(path.join(site, 'v', 'abc123', 'game.wasm'), wasm);
  fs.writeFileSync(path.join(site, 'index.html'), '<p>' + 'game '.repeat(1000) + '</p>');
  fs.writeFileSync(path.join(site, 'sw.js'), '// tiny');
  const server = await startStaticServer(site);
  const gzipOnly = await startStaticServer(site, { brotli: false });
  t.after(async () => {
    await server.close();
    await gzipOnly.close();
    fs.rmSync(site, { recursive: true, force: true });
  });
  const cases = [
    // [server, path, Accept-Encoding, encoding sent, Cache-Control]
    [server, '/v/abc123/game.wasm', 'gzip, deflate, br', 'br', CACHE_VERSIONED],
    [server, '/v/abc123/game.wasm', 'gzip', 'gzip', CACHE_VERSIONED],
    [server, '/v/abc123/game.wasm', 'br;q=0, gzip', 'gzip', CACHE_VERSIONED],
    [server, '/v/abc123/game.wasm', '', undefined, CACHE_VERSIONED],
    [gzipOnly, '/v/abc123/game.wasm', 'gzip, deflate, br', 'gzip', CACHE_VERSIONED],
    [server, '/', 'gzip', 'gzip', CACHE_OTHER],
    [server, '/sw.js', 'gzip, br', undefined, CACHE_OTHER],
  ];
  for (const [s, p, accept, encoding, cache] of cases) {
    const res = await rawGet(s.url, p, { 'Accept-Encoding': accept });
    const what = `${p} (${accept || 'no encoding'})`;
    assert.equal(res.status, 200, what);
    assert.equal(res.headers['content-encoding'], encoding, what);
    assert.equal(res.headers['cache-control'], cache, what);
    assert.equal(Number(res.headers['content-length']), res.bytes.length, what);
    const body = encoding === 'br' ? zlib.brotliDecompressSync(res.bytes) : encoding === 'gzip' ? zlib.gunzipSync(res.bytes) : res.bytes;
    assert.deepEqual(body, fs.readFileSync(path.join(site, p === '/' ? 'index.html' : p)), `${what}: the bytes differ`);
    if (encoding) assert.ok(res.bytes.length < body.length / 4, `${what} was not compressed`);
  }
  assert.equal(pickEncoding('*'), 'br');
  assert.equal(pickEncoding('identity'), null);
});

test('the picture comparison passes resampled edges and fails real differences', () => {
  const w = 200;
  const h = 100;
  const green = [120, 160, 90];
  const light = [240, 230, 200];
  // A light block whose left edge stands at x = 100 (plus `dx`), on green.
  const block = (dx) => picture(w, h, (x) => (x >= 100 + dx ? light : green));
  const base = block(0);
  const cases = [
    // [what, the other picture, ok]
    ['the same picture', block(0), true],
    ['every pixel a little off (resampling)', picture(w, h, (x) => (x >= 100 ? [238, 232, 197] : [122, 158, 91])), true],
    ['the edge a pixel aside', block(1), true],
    ['the edge two pixels aside', block(-2), true],
    ['an icon missing (10x10 pixels)', picture(w, h, (x, y) => (x < 10 && y < 10 ? [250, 20, 20] : x >= 100 ? light : green)), false],
    ['the block five pixels aside', block(5), false],
    ['the whole view darker', picture(w, h, (x) => (x >= 100 ? [210, 200, 170] : [90, 130, 60])), false],
    ['another size', picture(w, h + 1, (x) => (x >= 100 ? light : green)), false],
  ];
  for (const [what, other, ok] of cases) {
    const r = comparePng(base, other);
    assert.equal(r.ok, ok, `${what}: ${r.reason}`);
    if (!ok) assert.ok(r.reason.length > 0, what);
  }
  const missing = comparePng(base, cases[4][1]);
  assert.ok(missing.share >= 64 / (w * h), 'the missing icon counts nearly whole');
  const diff = PNG.sync.read(missing.diff);
  assert.deepEqual([...diff.data.subarray(0, 3)], [255, 0, 0], 'the differing pixels are red in the difference picture');
});

function picture(w, h, colour) {
  const png = new PNG({ width: w, height: h });
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const i = (y * w + x) * 4;
      const [r, g, b] = colour(x, y);
      png.data[i] = r;
      png.data[i + 1] = g;
      png.data[i + 2] = b;
      png.data[i + 3] = 255;
    }
  }
  return PNG.sync.write(png);
}

async function rawGet(base, p, headers = {}) {
  const { default: http } = await import('node:http');
  const u = new URL(base);
  return new Promise((resolve, reject) => {
    const req = http.request({ host: u.hostname, port: u.port, path: p, method: 'GET', headers }, (res) => {
      const chunks = [];
      res.on('data', (d) => chunks.push(d));
      res.on('end', () => {
        const bytes = Buffer.concat(chunks);
        resolve({ status: res.statusCode, type: res.headers['content-type'], headers: res.headers, bytes, body: bytes.toString('latin1') });
      });
    });
    req.on('error', reject);
    req.end();
  });
}
