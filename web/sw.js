// The service worker of the browser build: keeps one version of the whole site in a cache named by that
// version, so the game loads with no network, and a new version replaces the old one whole.
//  - every file, the entry page included, comes from this version's cache (the network only for what it
//    lacks): a start needs no network and waits for none;
//  - the browser checks this file at every start; a changed one is a new version, whose install puts
//    every file of the site (the list is written when the site is packed) into the new version's cache.
//    If one cannot be had, the install fails and the old version stays as it was;
//  - once installed, the new version takes over at once: the caches of other versions are deleted, and
//    the next start runs the new version, every file of it from its own cache. The running page keeps the
//    old version's files it loaded; the entry page names its module by version folder, so no page ever
//    runs files of two versions.
'use strict';
const VERSION = '@VERSION@';
const CACHE = 'bramblegate-' + VERSION;
const FILES = @FILES@;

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

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cached = await caches.match(request, { cacheName: CACHE, ignoreSearch: true });
    return cached || fetch(request);
  })());
});
