// The offline copy: every file of the page is cached on the first visit and served from the cache from
// then on, so the game opens from the home screen and plays without a network. The build stamps the
// version below from the files' contents; a new version replaces the old cache.
const VERSION = '__VERSION__';
const CACHE = 'matchday-' + VERSION;
// What the game needs to start. The big icons are only for installing to the home screen, which happens
// online: they are kept once the browser asks for them, like any other file of the page.
const FILES = ['./', 'index.html', 'index.js', 'index.wasm', 'DejaVuSans-Bold.ttf', 'manifest.webmanifest',
               'icon-192.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('matchday-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's options live in its query; the file is the same.
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request).then((response) => {
      if (response.ok) cache.put(request, response.clone());
      return response;
    }))));
});
