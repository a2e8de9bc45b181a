// The service worker: keeps every file of the game, so that a second visit starts without a
// network. Its version is a hash of those files (written by the build): a new build is a new
// worker, which fetches the new files, and once it takes over the old copy is deleted.
const CACHE = 'brindlewick-@BRINDLEWICK_SITE_VERSION@';
const FILES = [@BRINDLEWICK_SITE_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('brindlewick-') && k !== CACHE)
        .map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  // the page is one page whatever its query (the query holds the game's options)
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(event.request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(event.request)));
});
