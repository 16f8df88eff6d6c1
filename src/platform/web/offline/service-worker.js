// The site's service worker: it keeps every file of one version of the site in a cache named by
// that version, so that the game loads and plays with the network off after the first visit.
// The build writes the version and the files in (tools/build-web.sh); a new version is a new
// worker, which takes over at once and drops the caches of the versions before it.
const Version = '@VERSION@';
const Files = @FILES@;
const Cache = 'zolt2-' + Version;

self.addEventListener('install', (event) => {
  // Fetched past the browser's HTTP cache, so that the cache holds this version's files.
  event.waitUntil(caches.open(Cache)
    .then((cache) => cache.addAll(Files.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('zolt2-') && name !== Cache).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The site's own files from the cache (the page's address with any settings is index.html), all
// else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (name === null || !(name === '' || Files.includes(name))) return;
  event.respondWith(caches.open(Cache)
    .then((cache) => cache.match(name === '' ? 'index.html' : name))
    .then((cached) => cached || fetch(request)));
});
