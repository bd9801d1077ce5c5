// Lets the installed client start from its own copy of this build: the files named by their
// content come from the cache, the page from the network while the server answers (so a new
// build is picked up at the next start) and from the cache when it does not. The game's
// requests are left to the network, never cached. scripts/build-web writes the build's files
// and its version in.
"use strict";

const VERSION = "@SITE_VERSION@";
const FILES = @SITE_FILES@;
// The files of fixed names, each by the addresses it answers.
const PAGES = [
  { cached: "./", names: ["./", "index.html"] },
  { cached: "manifest.webmanifest", names: ["manifest.webmanifest"] },
];
const CACHE = "roulette-" + VERSION;
const CACHE_PREFIX = "roulette-";
// Longer than a loopback or a good phone network takes to answer, short enough that a player
// without a server is not kept waiting for the table.
const PAGE_TIMEOUT_MS = 3000;

const scope = new URL(self.registration.scope);
const pageUrls = new Map(
  PAGES.flatMap((page) => page.names.map((name) => [new URL(name, scope).href, page.cached])),
);
const fileUrls = new Set(FILES.map((name) => new URL(name, scope).href));

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES.concat(PAGES.map((page) => page.cached))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names
            .filter((name) => name.startsWith(CACHE_PREFIX) && name !== CACHE)
            .map((name) => caches.delete(name)),
        ),
      )
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") {
    return;
  }
  const url = new URL(request.url);
  const page = pageUrls.get(url.origin + url.pathname);
  if (page) {
    event.respondWith(pageFirstFromNetwork(request, page));
  } else if (fileUrls.has(url.href)) {
    event.respondWith(fileFirstFromCache(request));
  }
});

// The page with any query (?renderer=). A server that answers with an error (a proxy's 502)
// is as good as none. The cached page is only ever this build's, whose files are cached beside it: a newer page
// from the network is not kept, the next build's worker brings it with its own files.
async function pageFirstFromNetwork(request, cached) {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), PAGE_TIMEOUT_MS);
  try {
    const answer = await fetch(request, { signal: controller.signal });
    if (answer.ok) {
      return answer;
    }
    return (await cachedPage(cached)) || answer;
  } catch (error) {
    const page = await cachedPage(cached);
    if (page) {
      return page;
    }
    throw error;
  } finally {
    clearTimeout(timer);
  }
}

async function cachedPage(cached) {
  const cache = await caches.open(CACHE);
  return cache.match(cached);
}

async function fileFirstFromCache(request) {
  const cache = await caches.open(CACHE);
  return (await cache.match(request)) || fetch(request);
}
