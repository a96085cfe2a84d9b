// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

'use strict';
// The site's service worker: every file of the site kept in one cache, named
// after a hash of their contents, and served from there with or without a
// network. The build (hosts/page/site/finish-site.mjs) writes the hash in, and the files
// with the SHA-256 sum of each: a copy is served, and kept, only if its sum is
// the build's. A new build is a new worker, which the browser finds at the
// next visit: it fills its own cache, takes over, and deletes the caches of the
// builds before.
const SITE_HASH = '@QUIZ_SITE_HASH@';
const SITE_FILES = @QUIZ_SITE_FILES@;
const PREFIX = 'road-quizzes-';
const CACHE = PREFIX + SITE_HASH;
const folder = new URL('./', self.location.href);

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
// Whether `response` holds the build's copy of `name`; the response itself is
// left unread.
const whole = async (name, response) =>
  Boolean(response && response.ok) &&
  hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer())) === SITE_FILES[name];

// The build's copy of `name` from the network, or null. What the browser holds
// already (the files the page that registered the worker has just loaded) is
// taken first and costs nothing on the wire; its sum tells whether it is this
// build's, and if not the server is asked.
async function fetchWhole(name, modes) {
  for (const cache of modes) {
    try {
      const response = await fetch(new Request(new URL(name, folder).href, {cache}));
      if (await whole(name, response)) return response;
    } catch (error) {
      // No network, or none that answers: the next way, if any.
    }
  }
  return null;
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
      .then((cache) => Promise.all(Object.keys(SITE_FILES).map(async (name) => {
        const response = await fetchWhole(name, ['force-cache', 'no-cache']);
        if (!response) throw new Error(`${name}: no copy of this build's`);
        await cache.put(new URL(name, folder).href, response);
      })))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// The site's own files come from the cache (a page's query, such as ?data=,
// names the same file); anything else goes to the network as ever. A copy in
// the cache that is not the build's (damaged, cut short) is never served: the
// server's is, and mends the cache.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== folder.origin || !url.pathname.startsWith(folder.pathname)) return;
  let name = url.pathname.slice(folder.pathname.length);
  if (name === '' || name.endsWith('/')) name += 'index.html';
  if (!Object.prototype.hasOwnProperty.call(SITE_FILES, name)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const key = new URL(name, folder).href;
    const hit = await cache.match(key);
    if (await whole(name, hit)) return hit;
    const fresh = await fetchWhole(name, ['no-cache']);
    if (fresh) {
      await cache.put(key, fresh.clone());
      return fresh;
    }
    // The server's copy is not this build's either (a newer build is being
    // served: its worker comes with it), or there is no network: what the
    // server says, as it says it.
    return fetch(request);
  })());
});
