// A static file server for the built site, on the loopback address and a free port: the files of one folder
// and nothing else, each with its MIME type (the module must come as application/wasm, or the browser
// refuses to compile it while it streams), served as a phone should get them: compressed (brotli when the
// browser takes it, else gzip), the files of a version folder (v/VERSION/...) cached for good, everything
// else (the entry page, the service worker, the manifest) checked again at every start.
import http from 'node:http';
import fs from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import zlib from 'node:zlib';

const gzip = promisify(zlib.gzip);
const brotli = promisify(zlib.brotliCompress);

/** Cache-Control of a versioned file (its name never names other bytes) and of every other file. */
export const CACHE_VERSIONED = 'public, max-age=31536000, immutable';
export const CACHE_OTHER = 'no-cache';

/** Whether a request path names a file of a version folder. */
export function isVersioned(urlPath) {
  return /^\/v\/[^/]+\/./.test(urlPath);
}

/** Files smaller than this go uncompressed: the encoding would save less than its headers cost. */
const MIN_COMPRESSED_BYTES = 1024;
// Brotli's quality 9 compresses the module in a third of a second and within 13% of quality 11, which
// takes seven seconds; gzip at its best level.
const BROTLI_QUALITY = 9;
const GZIP_LEVEL = 9;

/** The encoding to send for an Accept-Encoding header: 'br', 'gzip' or null. */
export function pickEncoding(accept = '') {
  const offered = new Map();
  for (const part of accept.split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    offered.set(name, q ? Number(q.slice(2)) : 1);
  }
  const ok = (name) => (offered.get(name) ?? offered.get('*') ?? 0) > 0;
  if (ok('br')) return 'br';
  if (ok('gzip')) return 'gzip';
  return null;
}

/** MIME types by file extension; anything else is served as application/octet-stream. */
export const MIME_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.ttf': 'font/ttf',
  '.wav': 'audio/wav',
  '.ogg': 'audio/ogg',
  '.mp3': 'audio/mpeg',
  '.txt': 'text/plain; charset=utf-8',
};

/**
 * The file under `root` that a request path names, or null when it names nothing inside it: a path that
 * leaves the folder (`..`, an encoded slash or dot-dot, a NUL) is refused rather than normalised into it.
 */
export function resolveInside(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath.split('?')[0].split('#')[0]);
  } catch {
    return null;
  }
  if (decoded.includes('\0') || decoded.includes('\\')) return null;
  const parts = decoded.split('/').filter((p) => p !== '' && p !== '.');
  if (parts.some((p) => p === '..')) return null;
  const file = path.join(root, ...parts);
  const rel = path.relative(root, file);
  if (rel.startsWith('..') || path.isAbsolute(rel)) return null;
  return parts.length === 0 || decoded.endsWith('/') ? path.join(file, 'index.html') : file;
}

/**
 * Serves the folder `root` on `host` (default 127.0.0.1) at `port` (default 0: one the system picks);
 * `brotli: false` sends gzip to a browser that takes both (the download budget is counted in gzip).
 * Resolves to { url, close(), setRoot(dir) }; `served` lists every path answered 200, `sent` the same with
 * the bytes sent and their encoding, and `refused` every other request, for the test to check.
 */
export async function startStaticServer(root, { host = '127.0.0.1', port = 0, brotli: useBrotli = true } = {}) {
  let realRoot = await fs.realpath(root);
  const served = [];
  const refused = [];
  // Every answered request with the bytes of its body as sent.
  const sent = [];
  // Compressed bodies by file, kept while the file's size and time stay the same.
  const compressed = new Map();
  const encode = async (real, stat, body, encoding) => {
    const key = `${real}\0${encoding}`;
    const hit = compressed.get(key);
    if (hit && hit.mtimeMs === stat.mtimeMs && hit.size === stat.size) return hit.body;
    const out = encoding === 'br'
      ? await brotli(body, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: BROTLI_QUALITY, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length } })
      : await gzip(body, { level: GZIP_LEVEL });
    compressed.set(key, { mtimeMs: stat.mtimeMs, size: stat.size, body: out });
    return out;
  };
  const server = http.createServer(async (req, res) => {
    const refuse = (code) => {
      refused.push(`${code} ${req.method} ${req.url}`);
      res.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8' });
      res.end(`${code}\n`);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return refuse(405);
    const file = resolveInside(realRoot, req.url);
    if (!file) return refuse(403);
    let body;
    let stat;
    let real;
    try {
      // A symbolic link inside the folder must not lead out of it either.
      real = await fs.realpath(file);
      if (path.relative(realRoot, real).startsWith('..')) return refuse(403);
      stat = await fs.stat(real);
      if (!stat.isFile()) return refuse(404);
      body = await fs.readFile(real);
    } catch {
      return refuse(404);
    }
    const headers = {
      'Content-Type': MIME_TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream',
      'Cache-Control': isVersioned(req.url.split('?')[0]) ? CACHE_VERSIONED : CACHE_OTHER,
      Vary: 'Accept-Encoding',
    };
    let accept = req.headers['accept-encoding'] ?? '';
    if (!useBrotli) accept = accept.replace(/\bbr\b/g, 'br;q=0');
    const encoding = body.length >= MIN_COMPRESSED_BYTES ? pickEncoding(accept) : null;
    if (encoding) {
      body = await encode(real, stat, body, encoding);
      headers['Content-Encoding'] = encoding;
    }
    headers['Content-Length'] = body.length;
    served.push(req.url);
    sent.push({ url: req.url, bytes: body.length, encoding });
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  const bound = server.address();
  return {
    url: `http://${bound.family === 'IPv6' ? `[${bound.address}]` : bound.address}:${bound.port}/`,
    served,
    refused,
    sent,
    /** Serves another folder from now on (a site rebuilt in place). */
    setRoot: async (dir) => {
      realRoot = await fs.realpath(dir);
    },
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
