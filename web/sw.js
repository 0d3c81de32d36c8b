// The page's service worker: the game starts from this phone's copy when the
// valley has no signal. web/package_page.mjs fills in the build's files.
//   - the page itself (index.html): from the network when it answers within
//     a few seconds, else the copy kept here;
//   - files named after their content (name.HASH.ext): kept for good, the
//     copy answers first; those the page does not load at once (the web font,
//     the camera's tracker) are kept once fetched, and carried over to the
//     next build's copy when it still names them;
//   - the content tables (GET /v1/tables/NAME/rows): from the network, the
//     last answer kept for when there is none;
//   - everything else (accounts, saves, bike share): the network only. The
//     game keeps an unsent save itself and sends it again.
const version = "{{version}}";
const precache = {{precache}};
const keptOnceFetched = {{kept}};
const cacheName = "pingxi-" + version;
const tablesCache = "pingxi-tables";
const contentTables = ["NorTalk", "NorTalk_PingXi", "NorAnswer", "Shop"];
const patience = 4000; // ms before a slow network gives way to the copy

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    await cache.addAll(precache);
    // What the phone had kept once fetched and this build still names (the
    // same name, so the same file) comes along from the copy it replaces: an
    // update must not leave a phone in the valley without its camera.
    for (const name of await caches.keys()) {
      if (name === cacheName || name === tablesCache)
        continue;
      const before = await caches.open(name);
      for (const file of keptOnceFetched) {
        const url = new URL(file, self.registration.scope).href;
        const kept = await before.match(url, { ignoreSearch: true });
        if (kept && !(await cache.match(url, { ignoreSearch: true })))
          await cache.put(url, kept);
      }
    }
    // The tables too, so that a second visit with no network has the story's lines.
    const tables = await caches.open(tablesCache);
    await Promise.all(contentTables.map((table) => fetch(tableUrl(table), { cache: "no-store" })
      .then((response) => response.ok ? tables.put(tableUrl(table), response) : null)
      .catch(() => null)));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name !== cacheName && name !== tablesCache)
        await caches.delete(name);
    await self.clients.claim();
  })());
});

function tableUrl(table) { return new URL("v1/tables/" + encodeURIComponent(table) + "/rows", self.registration.scope).href; }

const hashed = /\.[0-9a-f]{8,}\.[a-z0-9]+$/;

// The network's answer within `patience`, else (or when it fails) the kept copy.
async function networkFirst(request, cache, key) {
  const network = fetch(request).then(async (response) => {
    if (response.ok)
      await cache.put(key, response.clone());
    return response;
  });
  network.catch(() => {}); // answered from the copy instead
  const late = new Promise((resolve) => setTimeout(resolve, patience));
  try {
    const answer = await Promise.race([network, late]);
    if (answer)
      return answer;
  } catch {}
  const kept = await cache.match(key);
  return kept || network;
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET")
    return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin)
    return;
  const scope = new URL(self.registration.scope);
  const local = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (local === null)
    return;
  if (request.mode === "navigate" || local === "" || local === "index.html") {
    event.respondWith(caches.open(cacheName).then((cache) => networkFirst(request, cache, "./")));
  } else if (hashed.test(local)) {
    event.respondWith(caches.open(cacheName).then(async (cache) => {
      const kept = await cache.match(request, { ignoreSearch: true });
      if (kept)
        return kept;
      const response = await fetch(request);
      if (response.ok)
        await cache.put(request, response.clone());
      return response;
    }));
  } else if (/^v1\/tables\/[^/]+\/rows$/.test(local) && !url.search) {
    event.respondWith(caches.open(tablesCache).then((cache) => networkFirst(request, cache, url.href)));
  }
});
