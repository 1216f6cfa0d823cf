// A static file server for the built site, on the loopback address and a free port: the files of one folder
// and nothing else, each with its MIME type (the module must come as application/wasm, or the browser
// refuses to compile it while it streams).
import http from 'node:http';
import fs from 'node:fs/promises';
import path from 'node:path';

/** MIME types by file extension; anything else is served as application/octet-stream. */
export const MIME_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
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
 * Serves the folder `root` on `host` (default 127.0.0.1) at `port` (default 0: one the system picks).
 * Resolves to { url, close() }; `served` lists every path answered 200 and `refused` every other request,
 * for the test to check.
 */
export async function startStaticServer(root, { host = '127.0.0.1', port = 0 } = {}) {
  const realRoot = await fs.realpath(root);
  const served = [];
  const refused = [];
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
    try {
      // A symbolic link inside the folder must not lead out of it either.
      const real = await fs.realpath(file);
      if (path.relative(realRoot, real).startsWith('..')) return refuse(403);
      if (!(await fs.stat(real)).isFile()) return refuse(404);
      body = await fs.readFile(real);
    } catch {
      return refuse(404);
    }
    served.push(req.url);
    res.writeHead(200, {
      'Content-Type': MIME_TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream',
      'Content-Length': body.length,
      // Every load in a test is a fresh one: nothing comes from the browser's cache.
      'Cache-Control': 'no-store',
    });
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
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
