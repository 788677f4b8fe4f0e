// The offline worker: after the first visit every file of the game comes from the cache, so the
// game starts without a network. A new build has a new version and replaces the cached files.
const VERSION = 'critterdrive-@CRITTERDRIVE_SITE_VERSION@';
const FILES = ['index.html', 'page.js', 'manifest.webmanifest', 'icon-128.png', 'icon-256.png', 'icon-512.png',
               'critterdrive.js', 'critterdrive.wasm', 'critterdrive.data'];

// On a first visit the page has just downloaded every file (it registers the worker once the
// game's first frame is drawn), so they are taken from the browser's own cache rather than
// fetched a second time. A new version over an old one fetches afresh: the browser's cache may
// still hold the old files the old worker never let the page ask for.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.keys().then((names) => {
    const first = !names.some((n) => n.startsWith('critterdrive-') && n !== VERSION);
    const mode = first ? 'force-cache' : 'no-cache';
    return caches.open(VERSION).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: mode }))));
  }).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== VERSION).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The site's folder is its page: './' is answered with the one cached copy of index.html.
function cachedAs(request) {
  const url = new URL(request.url);
  if (url.origin === self.location.origin && url.pathname.endsWith('/')) {
    url.pathname += 'index.html';
    return new Request(url.href);
  }
  return request;
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(VERSION).then((cache) =>
    cache.match(cachedAs(event.request), { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
