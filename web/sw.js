// The service worker: keeps this build's files for offline play. Each build stamps its own
// hash into CACHE, so a new build installs beside the old one and replaces it on activation.
'use strict';
const CACHE = 'puzzlewink-__BUILD__';
const FILES = __FILES__;

self.addEventListener('install', (event) => {
  // Fetched afresh (no HTTP cache) so the cache holds exactly this build's files.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('puzzlewink-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  // This build's files come from the cache; anything else (and a missing entry) from the
  // network. Navigations fall back to the cached page when offline.
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(req, { ignoreSearch: true }).then((hit) => hit || fetch(req).catch((err) => {
      if (req.mode === 'navigate') return cache.match('./');
      throw err;
    }))));
});
