// The page's service worker: on the first start it keeps every file of this build, so the next
// start needs no network (the world clock then fails as when it is unreachable); a new build
// comes with a new version, keeps its own files and removes the old ones. tools/web/finish.py
// writes the version and the list of files.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "puka-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" }))))
      .then(() => self.skipWaiting())
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("puka-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim())
  );
});

// The page's own files from the cache (the page itself for its folder's address), the rest
// (the world clock, links) from the network as it is.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  let name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (name === "") name = "index.html";
  if (name === null || !FILES.includes(name)) return;
  // Matched, never opened: a worker a new build has replaced must not bring its removed cache
  // back, and what it no longer has comes from the network.
  event.respondWith(caches.match(name, { cacheName: CACHE }).then((hit) => hit || fetch(request)));
});
