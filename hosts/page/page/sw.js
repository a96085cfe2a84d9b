'use strict';
// The site's service worker: every file of the site kept in one cache, named
// after a hash of their contents, and served from there with or without a
// network. The build (tools/finish-site.mjs) writes the hash and the files in;
// a new build is a new worker, which the browser finds at the next visit: it
// fills its own cache, takes over, and deletes the caches of the builds before.
const SITE_HASH = '@QUIZ_SITE_HASH@';
const SITE_FILES = @QUIZ_SITE_FILES@;
const PREFIX = 'road-quizzes-';
const CACHE = PREFIX + SITE_HASH;
const files = new Set(SITE_FILES);

self.addEventListener('install', (event) => {
  // Each file from the server itself, not from the browser's own cache.
  event.waitUntil(caches.open(CACHE)
      .then((cache) => cache.addAll(SITE_FILES.map((name) => new Request(name, {cache: 'no-cache'}))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// The site's own files come from the cache (a page's query, such as ?data=,
// names the same file); anything else goes to the network as ever.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const folder = new URL('./', self.location.href);
  if (url.origin !== folder.origin || !url.pathname.startsWith(folder.pathname)) return;
  let name = url.pathname.slice(folder.pathname.length);
  if (name === '' || name.endsWith('/')) name += 'index.html';
  if (!files.has(name)) return;
  event.respondWith(caches.open(CACHE)
      .then((cache) => cache.match(new URL(name, folder).href))
      .then((hit) => hit || fetch(request)));
});
