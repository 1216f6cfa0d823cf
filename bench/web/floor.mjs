// The floor page of the web benchmarks (bench/web/floor/index.html: a still static page that draws one
// canvas frame), served as the site is, for a measurement to set beside the game's in the same run.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startStaticServer } from '../../tests/web/lib/static_server.mjs';

/** Serves the floor page; resolves to the server ({ url, close() }, as startStaticServer's). */
export function serveFloorPage() {
  return startStaticServer(path.join(path.dirname(fileURLToPath(import.meta.url)), 'floor'));
}
