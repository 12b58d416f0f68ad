// The game's service worker: keeps every file of one build in a cache named after it, serves the
// game from there (so it starts without a network), and on a new build caches that one whole and
// drops the old, which the next start then plays. The build fills in its name and files.
"use strict";
const VERSION = "@VERSION@";
const CACHE = "zorvane-" + VERSION;
const FILES = [
@FILES@
];

self.addEventListener("install", (event) => {
  // "no-cache": revalidated against the server, so a file the page has just downloaded is not
  // sent twice, and a changed one is never taken from a stale HTTP cache.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("zorvane-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const req = event.request;
  if (req.method !== "GET" || new URL(req.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const hit = await cache.match(req, { ignoreSearch: true }) ||
                (req.mode === "navigate" ? await cache.match("index.html") : undefined);
    return hit || fetch(req);
  }));
});

self.addEventListener("message", (event) => {
  if (event.data === "version") event.source.postMessage({ version: VERSION });
});
