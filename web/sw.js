// The service worker: keeps this build's files for offline play. Each build stamps its own
// hash into CACHE, so a new build installs beside the old one and replaces it on activation.
// The page registers it once the first level is playable and puts what it downloaded into CACHE
// itself, so installing fetches only what is not there yet (nothing is downloaded twice); the
// level packs are kept as the game fetches them, and the remaining ones once the page asks
// ('keep-packs'), one at a time, so a second visit plays every level offline.
'use strict';
const CACHE = 'puzzlewink-__BUILD__';
const FILES = __FILES__;
const PACKS = __PACKS__;

async function keepMissing(cache, names) {
  for (const name of names) {
    if (await cache.match(name)) continue;
    // The page under its two names, fetched once.
    const same = name === 'index.html' ? './' : name === './' ? 'index.html' : null;
    const copy = same && await cache.match(same);
    if (copy) { await cache.put(name, copy); continue; }
    // Revalidated, so a copy the browser already holds (the page itself, the icons) is not
    // downloaded again while a changed one is.
    await cache.add(new Request(name, { cache: 'no-cache' }));
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => keepMissing(cache, FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('puzzlewink-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

function isBuildFile(url) {
  const scope = new URL(self.registration.scope);
  return url.origin === scope.origin && FILES.includes(url.pathname.slice(scope.pathname.length));
}

function isPack(url) {
  const scope = new URL(self.registration.scope);
  return url.origin === scope.origin && PACKS.includes(url.pathname.slice(scope.pathname.length));
}

// One pack after the other, so the download does not compete with what the game wants now.
let keeping = null;
async function keepPacks() {
  const cache = await caches.open(CACHE);
  for (const pack of PACKS) {
    if (await cache.match(pack)) continue;
    try {
      await cache.add(pack);
    } catch (e) {
      return;  // offline or gone: the next visit tries again
    }
  }
}

self.addEventListener('message', (event) => {
  if (event.data !== 'keep-packs') return;
  if (!keeping) keeping = keepPacks().finally(() => { keeping = null; });
  event.waitUntil(keeping);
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
      if (response.ok && (isPack(url) || isBuildFile(url))) cache.put(req, response.clone());
      return response;
    }).catch((err) => {
      if (req.mode === 'navigate') return cache.match('./');
      throw err;
    }))));
});
