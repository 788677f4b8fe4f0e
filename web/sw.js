// The offline worker: after the first visit every file of the game comes from the cache, so the
// game starts without a network. A new build has a new version and replaces the cached files.
const VERSION = 'critterdrive-@CRITTERDRIVE_SITE_VERSION@';
const FILES = ['./', 'index.html', 'page.js', 'manifest.webmanifest', 'icon-128.png', 'icon-256.png', 'icon-512.png',
               'critterdrive.js', 'critterdrive.wasm', 'critterdrive.data'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(VERSION).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== VERSION).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(VERSION).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
