// Serves a built site for a person to play: `node tests/web/serve.mjs SITE_DIR [PORT] [HOST]` (default
// port 8080 on 127.0.0.1; HOST 0.0.0.0 lets a phone on the same network in). The same server as the
// browser test's: the folder's files and nothing else, with their MIME types, compressed, and cached for good
// under a version folder (lib/static_server.mjs). Ctrl+C stops it.
import { startStaticServer } from './lib/static_server.mjs';

const [site, port = '8080', host = '127.0.0.1'] = process.argv.slice(2);
if (!site) {
  console.error('usage: node tests/web/serve.mjs SITE_DIR [PORT] [HOST]');
  process.exit(2);
}
try {
  const server = await startStaticServer(site, { host, port: Number(port) });
  console.log(`serving ${site} at ${server.url.replace('0.0.0.0', '<this machine>')} (Ctrl+C stops)`);
  process.on('SIGINT', () => server.close().then(() => process.exit(0)));
} catch (e) {
  console.error(`serve: ${e.message}`);
  process.exit(1);
}
