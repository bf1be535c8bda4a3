// The page's offline copy. Every file of the site is fetched from the network when there is
// one (so a new build is picked up at once) and kept; with no network the kept copy serves,
// so the game starts offline after its first visit. The first visit keeps the whole site.
'use strict';
var CACHE = 'apetruck-site';
var SITE = ['./', 'index.html', 'apetruck.js', 'apetruck.wasm', 'apetruck.data',
  'manifest.webmanifest', 'icon-48.png', 'icon-64.png', 'icon-128.png', 'icon-256.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(SITE); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(CACHE).then(function (cache) { cache.put(request, copy); });
    }
    return response;
  }).catch(function () {
    return caches.match(request, { ignoreSearch: true }).then(function (kept) {
      return kept || Response.error();
    });
  }));
});
