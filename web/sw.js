// The service worker of the browser build: keeps one version of the whole site in a cache named by that
// version, so the game loads with no network, and a new version replaces the old one whole.
//  - install: every file of the site (the list is written when the site is packed) goes into the new
//    version's cache; if one cannot be had, the install fails and the old version stays as it was;
//  - activate: the caches of other versions are deleted;
//  - the entry page comes from the network when it answers in time (so a new version is seen on the next
//    start), else from the cache; every other file from the cache first. The entry page names its
//    module by version folder, so its files are always of its own version.
'use strict';
const VERSION = '@VERSION@';
const CACHE = 'bramblegate-' + VERSION;
const FILES = @FILES@;
// How long the entry page may take from the network before the cached one is used.
const NETWORK_WAIT_MS = 3000;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Files outside the version folder may have changed under the same name: they are asked for afresh.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: f.startsWith('v/') ? 'default' : 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key !== CACHE && key.startsWith('bramblegate-')) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

// The entry page from the network within NETWORK_WAIT_MS, else (or when it fails) from this version's cache.
async function entryPage(request) {
  const cache = await caches.open(CACHE);
  const network = fetch(request);
  const late = new Promise((resolve) => setTimeout(resolve, NETWORK_WAIT_MS));
  try {
    const response = await Promise.race([network, late]);
    if (response && response.ok) return response;
  } catch {
    // no network: the cached page
  }
  const cached = await cache.match('./');
  return cached || network;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate' && new URL(request.url).pathname === new URL('./', self.location).pathname) {
    event.respondWith(entryPage(request));
    return;
  }
  event.respondWith((async () => {
    const cached = await caches.match(request, { cacheName: CACHE, ignoreSearch: true });
    return cached || fetch(request);
  })());
});
