// The service worker: keeps this build's files for offline play. Each build stamps its own
// hash into CACHE, so a new build installs beside the old one and replaces it on activation.
// The page's start-up files are cached on install; the level packs as the game fetches them,
// and all of them once the page asks ('keep-packs', after the game has started), so a second
// visit plays every level offline.
'use strict';
const CACHE = 'puzzlewink-__BUILD__';
const FILES = __FILES__;
const PACKS = __PACKS__;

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

function isPack(url) {
  const scope = new URL(self.registration.scope);
  return url.origin === scope.origin && PACKS.includes(url.pathname.slice(scope.pathname.length));
}

// One pack after the other, so the download does not compete with what the game wants now.
async function keepPacks() {
  const cache = await caches.open(CACHE);
  for (const pack of PACKS) {
    if (await cache.match(pack)) continue;
    try {
      await cache.add(new Request(pack, { cache: 'reload' }));
    } catch (e) {
      return;  // offline or gone: the next visit tries again
    }
  }
}

self.addEventListener('message', (event) => {
  if (event.data === 'keep-packs') event.waitUntil(keepPacks());
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  const url = new URL(req.url);
  if (req.method !== 'GET' || url.origin !== self.location.origin) return;
  // This build's files come from the cache; anything else (and a missing entry) from the
  // network, a level pack kept once it came. Navigations fall back to the cached page when
  // offline.
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(req, { ignoreSearch: true }).then((hit) => hit || fetch(req).then((response) => {
      if (response.ok && isPack(url)) cache.put(req, response.clone());
      return response;
    }).catch((err) => {
      if (req.mode === 'navigate') return cache.match('./');
      throw err;
    }))));
});
