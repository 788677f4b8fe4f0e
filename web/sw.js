// The offline worker: after the first visit every file of the game comes from the cache, so the
// game starts without a network. A new build has a new version and replaces the cached files.
const VERSION = 'critterdrive-@CRITTERDRIVE_SITE_VERSION@';
// What the game needs to start; the icons are kept as the browser first asks for them.
const FILES = ['index.html', 'page.js', 'manifest.webmanifest', 'critterdrive.js', 'critterdrive.wasm',
               'critterdrive.data'];
const PAGE = new URL('index.html', self.location.href).href;

// On a first visit the page has just downloaded every file (it registers the worker once the
// game's first frame is drawn), so they are taken from the browser's own cache rather than
// fetched a second time; the page itself as the open window asked for it (with its query). A new
// version over an old one fetches afresh: the browser's cache may still hold the old files.
self.addEventListener('install', (event) => {
  event.waitUntil(Promise.all([caches.keys(), self.clients.matchAll({ type: 'window', includeUncontrolled: true })])
    .then(([names, windows]) => {
      const first = !names.some((n) => n.startsWith('critterdrive-') && n !== VERSION);
      const mode = first ? 'force-cache' : 'no-cache';
      const open = windows.map((w) => new URL(w.url)).find((u) => u.origin === self.location.origin &&
                                                                   cachedAs(u.href) === PAGE);
      return caches.open(VERSION).then((cache) => Promise.all(FILES.map((f) => {
        const url = f === 'index.html' && first && open ? open.href : f;
        return fetch(new Request(url, { cache: mode })).then((response) => {
          if (!response.ok) throw new Error(f + ': ' + response.status);
          return cache.put(f, response);
        });
      })));
    }).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== VERSION).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The cache's key for a URL of the site: no query, and the folder is its page (index.html).
function cachedAs(href) {
  const url = new URL(href);
  url.search = '';
  url.hash = '';
  if (url.origin === self.location.origin && url.pathname.endsWith('/')) url.pathname += 'index.html';
  return url.href;
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const key = cachedAs(event.request.url);
  const ours = new URL(key).origin === self.location.origin;
  event.respondWith(caches.open(VERSION).then((cache) => cache.match(key).then((hit) => hit ||
    fetch(event.request).then((response) => {
      if (ours && response.ok) cache.put(key, response.clone());
      return response;
    }))));
});
