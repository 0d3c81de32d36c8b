// The page on a phone: what it costs to load, that it starts without a
// network once visited, that Chromium would install it, that every button is
// big enough for a finger at the phones' sizes, and that nothing is asked of
// the player before a tap.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { startPage, launchBrowser, logInAs, openGame, phones, tappables, tapWidget, hashedName } from "./page_support.mjs";

let server;
before(async () => { server = await startPage(); });
after(async () => { await server?.stop(); });

const prefsItem = "pingxi.prefs";
const frames = (page) => page.evaluate(() => Module.pingxiFrameCount);

// A phone's browser for the length of `body`, with a fresh profile.
async function onPhone(phone, body) {
  const browser = await launchBrowser(phone);
  try {
    return await body(browser.context);
  } finally {
    await browser.close();
  }
}

// Every tappable box at least 44 CSS px each way, none closer than 8 px to another.
function assertFingerSized(boxes, where) {
  assert.ok(boxes.length > 0, `${where}: nothing to tap`);
  for (const box of boxes)
    assert.ok(box.width >= 44 && box.height >= 44, `${where}: ${box.name} is ${box.width.toFixed(1)} x ${box.height.toFixed(1)} px`);
  for (const [i, a] of boxes.entries())
    for (const b of boxes.slice(i + 1)) {
      const apart = Math.max(b.x - (a.x + a.width), a.x - (b.x + b.width), b.y - (a.y + a.height), a.y - (b.y + b.height));
      assert.ok(apart >= 8, `${where}: ${a.name} and ${b.name} are ${apart.toFixed(1)} px apart`);
    }
}

test("a first visit sends at most 400 kB, without the camera's tracker, compressed and named for good; a repeat visit at most 10 kB", async () => {
  await onPhone(phones.tall, async (context) => {
    const answers = [];
    const start = server.sent();
    const page = await openGame(context, server.address);
    page.on("response", (response) => answers.push(response));
    // Done once the service worker has kept the page and the tables.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await page.waitForTimeout(500);
    const first = server.sent() - start;
    assert.ok(first <= 400000, `the first visit sent ${first} bytes`);
    // The camera's tracker (some 560 kB) comes when the camera is used, or on the map after a login.
    assert.deepEqual(server.asked().filter((name) => name.includes("pingxi-tracker")), []);
    await page.close();

    const again = server.sent();
    const repeat = await openGame(context, server.address);
    await repeat.waitForTimeout(1000);
    const second = server.sent() - again;
    assert.ok(second <= 10000, `the repeat visit sent ${second} bytes`);
    await repeat.close();
    console.log(`sent: first visit ${first} bytes, repeat visit ${second} bytes`);
  });
  // What the server says of each kind of file, as a browser asking for br.
  const index = await fetch(server.address + "/", { headers: { "Accept-Encoding": "br, gzip" } });
  const html = await index.text();
  const wasm = html.match(/"pingxi\.wasm":"(pingxi\.[0-9a-f]{10}\.wasm)"/);
  assert.ok(wasm, "index.html names the hashed wasm");
  assert.equal(index.headers.get("cache-control"), "no-cache");
  const answer = await fetch(`${server.address}/${wasm[1]}`, { headers: { "Accept-Encoding": "br, gzip" } });
  assert.equal(answer.headers.get("content-encoding"), "br");
  assert.match(answer.headers.get("cache-control"), /immutable/);
  assert.ok(hashedName.test(wasm[1]));
  const unchanged = await fetch(server.address + "/", { headers: { "If-None-Match": index.headers.get("etag"), "Accept-Encoding": "br, gzip" } });
  assert.equal(unchanged.status, 304);
});

test("after one visit the game starts with no network, says it is offline, and has the story's tables", async () => {
  await onPhone(phones.tall, async (context) => {
    const page = await openGame(context, server.address);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await page.waitForTimeout(500);
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.pingxiFrameCount > 5, null, { timeout: 30000 });
    assert.equal(await page.isVisible("#pingxi-offline"), true);
    assert.match(await page.textContent("#pingxi-offline"), /離線中/);
    // The line has a band of its own: the game lies below it, down to the
    // screen's foot, with all of its buttons.
    const boxes = () => page.evaluate(() => ["pingxi-offline", "pingxi-canvas"].map((id) => document.getElementById(id).getBoundingClientRect().toJSON()));
    await page.waitForTimeout(200);
    const [band, game] = await boxes();
    assert.ok(band.height >= 16 && game.top >= band.bottom - 0.5, `the line at ${band.top}..${band.bottom}, the game from ${game.top}`);
    assert.equal(Math.round(game.bottom), phones.tall.height);
    for (const t of await tappables(page))
      assert.ok(t.y >= band.bottom - 0.5, `${t.name} at ${t.y}, under the line`);
    const rows = await page.evaluate(() => fetch("v1/tables/NorAnswer/rows").then((r) => r.json()));
    assert.deepEqual(rows[0], ["開場", "來過好幾次了", "第一次來", "只在照片上看過"]);
    // Back online, the line goes, and the game has the whole screen again.
    await context.setOffline(false);
    await page.waitForFunction(() => document.getElementById("pingxi-offline").hidden);
    await page.waitForTimeout(200);
    assert.equal((await boxes())[1].top, 0);
  });
});

// The service's save row of an account (its cells by position: the account,
// then MPX01..08, PXI01..08, PXP01..08), read in a session of its own.
async function sessionOf(name, password) {
  const login = await fetch(server.address + "/v1/sessions", {
    method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({ name, password }) });
  return (await login.json()).token;
}
async function saveRow(name, token) {
  const rows = await fetch(`${server.address}/v1/tables/AccountData/rows?field=Account&value=${name}`,
    { headers: { Authorization: "Bearer " + token } });
  return (await rows.json())[0] || null;
}

test("a phone that logged in before plays on offline as that account; back online, the save reaches the service", async () => {
  await onPhone(phones.tall, async (context) => {
    const name = "valley", password = "sky-lantern";
    const online = await openGame(context, server.address, { query: "?scene=Map" });
    await online.evaluate(() => navigator.serviceWorker.ready);
    await online.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await logInAs(online, server.address, name, password);
    const token = await sessionOf(name, password);
    // What the phone keeps of the login: a salted slow hash, never the password.
    await online.waitForFunction(() => localStorage.getItem("pingxi.login-check") !== null, null, { timeout: 15000 });
    const kept = await online.evaluate(() => JSON.parse(localStorage.getItem("pingxi.login-check")));
    assert.equal(kept.account, name);
    assert.ok(kept.iterations >= 100000 && kept.salt.length >= 20 && kept.hash.length >= 40, JSON.stringify(kept));
    const everything = await online.evaluate(() => JSON.stringify({ ...localStorage }));
    assert.ok(!everything.includes(password), "the password is kept in the clear");
    await online.close({ runBeforeUnload: false });
    // The first Pingxi mission done in the valley, its upload kept, as the
    // game keeps one that cannot go out; written from another page of the
    // origin, since a running game keeps its own copy.
    const blank = await context.newPage();
    await blank.goto(server.address + "/v1/health");
    await blank.evaluate(({ item, name }) => {
      const prefs = JSON.parse(localStorage.getItem(item));
      Object.assign(prefs.ints, { MissionPingXi01: 2, Item01_FindDifferent: 1, Item01_FindDifferentComplete: 1, Polaroid_01_PingXi: 1 });
      const record = { Account: name };
      for (const [prefix, first] of [["MPX", 2], ["PXI", 1], ["PXP", 1]])
        for (let n = 1; n <= 8; ++n)
          record[`${prefix}0${n}`] = n === 1 ? first : 0;
      prefs.texts["AccountDataUpload" + name] = JSON.stringify(record);
      localStorage.setItem(item, JSON.stringify(prefs));
    }, { item: prefsItem, name });
    await blank.close();

    // In the valley: no network, the page from the phone, the login checked on the phone.
    await context.setOffline(true);
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(String(error)));
    await page.goto(server.address + "/?scene=Map");
    await page.waitForFunction(() => window.Module && Module.pingxiFrameCount > 5, null, { timeout: 30000 });
    const prefs = JSON.parse(await page.evaluate((item) => localStorage.getItem(item), prefsItem));
    assert.equal(prefs.texts.LoginAccount, name);
    const sent = [];
    page.on("request", (request) => { if (request.url().endsWith("/v1/sessions")) sent.push(request.url()); });
    await tapWidget(page, "LoginPassword");
    await page.waitForTimeout(200);
    await page.keyboard.type(password);
    await tapWidget(page, "LoginButton");
    await page.waitForFunction(() => UTF8ToString(Module.ccall("pingxi_shown", "number", ["string"], ["Account"])) === "null",
      null, { timeout: 15000 });
    // Played on: the opening, and its question answered, stored on the phone.
    await page.waitForFunction(() => UTF8ToString(Module.ccall("pingxi_shown", "number", ["string"], ["Answer1"])) !== "null",
      null, { timeout: 30000 });
    await tapWidget(page, "Answer1");
    await page.waitForFunction((item) => (JSON.parse(localStorage.getItem(item)).ints.ChatMessengerRow || 0) >= 4, prefsItem);
    const before = await saveRow(name, token);
    assert.ok(before === null || before[1] === 0, `the service has nothing yet: ${JSON.stringify(before)}`);

    // The network back: a real login, the record, and the kept upload.
    await context.setOffline(false);
    for (let waited = 0; waited < 20000 && (await saveRow(name, token))?.[1] !== 2; waited += 250)
      await page.waitForTimeout(250);
    const row = await saveRow(name, token);
    assert.equal(row?.[1], 2, `MPX01 in ${JSON.stringify(row)}`);
    assert.equal(row[17], 1, "PXP01");
    assert.ok(sent.length >= 1, "a login went to the service");
    await page.waitForFunction(({ item, name }) => !JSON.parse(localStorage.getItem(item)).texts["AccountDataUpload" + name],
      { item: prefsItem, name }, { timeout: 10000 });
    const after = JSON.parse(await page.evaluate((item) => localStorage.getItem(item), prefsItem));
    assert.equal(after.ints.MissionPingXi01, 2);
    assert.ok(after.ints.ChatMessengerRow >= 4, "the talk played offline is kept");
    assert.deepEqual(errors, []);
  });
});

test("the story's end card hands its keepsake to the browser as a PNG download", async () => {
  await onPhone(phones.tall, async (context) => {
    const name = "keepsake";
    // A phone on which the whole story was played, by this account.
    const ints = { MissionTutorial1: 2, MissionTutorial2: 2, MissionRAvaCafe: 2, PingXiWalkSeconds: 4000, Polaroid_Tutorial: 1 };
    for (let n = 1; n <= 8; ++n)
      Object.assign(ints, { [`MissionPingXi0${n}`]: 2, [`Polaroid_0${n}_PingXi`]: 1 });
    const blank = await context.newPage();
    await blank.goto(server.address + "/v1/health");
    await blank.evaluate(({ item, seed }) => localStorage.setItem(item, seed),
      { item: prefsItem, seed: JSON.stringify({ ints, texts: { SaveAccount: name } }) });
    await blank.close();
    const page = await openGame(context, server.address, { query: "?scene=Map" });
    await logInAs(page, server.address, name);
    const shown = (widget) => page.evaluate((widget) => UTF8ToString(Module.ccall("pingxi_shown", "number", ["string"], [widget])) !== "null", widget);
    for (let waited = 0; waited < 20000 && !(await shown("EndCardAgain")); waited += 500) {
      if ((await tappables(page)).some((t) => t.name === "FeaturesButton2"))
        await tapWidget(page, "FeaturesButton2");
      await page.waitForTimeout(500);
    }
    await tapWidget(page, "EndCardAgain");
    await page.waitForFunction(() => UTF8ToString(Module.ccall("pingxi_shown", "number", ["string"], ["Keepsake"])) !== "null");
    const [download] = await Promise.all([page.waitForEvent("download", { timeout: 10000 }), tapWidget(page, "Keepsake")]);
    assert.equal(download.suggestedFilename(), "pingxi-keepsake.png");
    const file = await download.path();
    const bytes = readFileSync(file);
    assert.deepEqual([...bytes.subarray(0, 8)], [137, 80, 78, 71, 13, 10, 26, 10], "a PNG");
    // The picture decodes, at the keepsake's size, and is not blank.
    const look = await page.evaluate(async (data) => {
      const image = new Image();
      image.src = "data:image/png;base64," + data;
      await image.decode();
      const scratch = new OffscreenCanvas(image.width, image.height).getContext("2d");
      scratch.drawImage(image, 0, 0);
      const pixels = scratch.getImageData(0, 0, image.width, image.height).data;
      const colours = new Set();
      for (let at = 0; at < pixels.length; at += 4 * 97)
        colours.add((pixels[at] << 16) | (pixels[at + 1] << 8) | pixels[at + 2]);
      return { width: image.width, height: image.height, colours: colours.size, alpha: pixels[3] };
    }, bytes.toString("base64"));
    assert.ok(look.width >= 600 && look.height >= 600, JSON.stringify(look));
    assert.ok(look.colours > 50 && look.alpha === 255, JSON.stringify(look));
    // Kept again, as a player who lost the first: a second download.
    await page.waitForTimeout(1500);
    const [again] = await Promise.all([page.waitForEvent("download", { timeout: 10000 }), tapWidget(page, "Keepsake")]);
    assert.equal(again.suggestedFilename(), "pingxi-keepsake.png");
    assert.ok(readFileSync(await again.path()).length > 1000);
  });
});

test("Chromium finds the page installable: its manifest, icons and service worker", async () => {
  await onPhone(phones.tall, async (context) => {
    const page = await openGame(context, server.address);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    const cdp = await context.newCDPSession(page);
    const { url, errors, data } = await cdp.send("Page.getAppManifest");
    assert.deepEqual(errors, [], url);
    const manifest = JSON.parse(data);
    assert.equal(manifest.display, "fullscreen");
    assert.equal(manifest.orientation, "portrait");
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
    assert.ok(manifest.short_name && manifest.name);
    // Each icon decodes at the size the manifest gives.
    for (const icon of manifest.icons) {
      const size = await page.evaluate(async (src) => {
        const image = new Image();
        image.src = src;
        await image.decode();
        return `${image.naturalWidth}x${image.naturalHeight}`;
      }, new URL(icon.src, url).href);
      assert.equal(size, icon.sizes, icon.src);
    }
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
  });
});

test("every button is at least 44 px with gaps, upright at both sizes; on its side the phone is asked to turn", async () => {
  const tutorialsDone = JSON.stringify({ ints: { MissionTutorial1: 2, MissionTutorial2: 2 }, texts: {} });
  for (const [name, phone] of Object.entries(phones)) {
    await onPhone(phone, async (context) => {
      const title = await openGame(context, server.address);
      await title.waitForTimeout(300);
      assertFingerSized(await tappables(title), `${name} title`);
      await title.evaluate(({ item, seed }) => localStorage.setItem(item, seed), { item: prefsItem, seed: tutorialsDone });
      const map = await openGame(context, server.address, { query: "?scene=Map" });
      await map.waitForTimeout(300);
      assertFingerSized((await tappables(map)).filter((t) => !/^Nor/.test(t.name)), `${name} account panel`);
      await title.close();

      // Turned: the notice covers the game, which waits.
      await map.setViewportSize({ width: phone.height, height: phone.width });
      await map.waitForTimeout(200);
      const covered = await map.evaluate(() => document.elementFromPoint(innerWidth / 2, innerHeight / 2).closest("#pingxi-turn") !== null);
      assert.ok(covered, `${name} on its side: the notice to turn it`);
      assert.match(await map.textContent("#pingxi-turn"), /轉回直向/);
      const waiting = await frames(map);
      await map.waitForTimeout(500);
      assert.equal(await frames(map), waiting, `${name} on its side: frames`);
      await map.close();
    });
  }
});

test("the loading screen's list is in sight at both sizes, and clear of the screen's foot", async () => {
  for (const [name, phone] of Object.entries(phones)) {
    await onPhone(phone, async (context) => {
      const page = await openGame(context, server.address);
      await tapWidget(page, "StartButton");
      await page.waitForFunction(() => UTF8ToString(Module.ccall("pingxi_shown", "number", ["string"], ["Loading"])) !== "null",
        null, { polling: 16 });
      // Each frame looked at while it is up: how many pixels are of the
      // list's green, and how low the lowest lies (a share of the height).
      const looks = [];
      for (;;) {
        const look = await page.evaluate(() => {
          if (UTF8ToString(Module.ccall("pingxi_shown", "number", ["string"], ["Loading"])) === "null")
            return null;
          const canvas = document.getElementById("pingxi-canvas");
          const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
          let count = 0, lowest = 0;
          for (let at = 0; at < data.length; at += 4)
            if (data[at + 1] - data[at] > 30 && data[at + 1] > data[at + 2]) {
              ++count;
              lowest = Math.floor(at / 4 / canvas.width);
            }
          // The browser's answer to the tap's question for the position
          // (here, no) waits too: the page's line lies over nothing of it.
          return { count, lowest: lowest / canvas.height, line: !document.getElementById("pingxi-message").hidden };
        });
        if (!look)
          break;
        looks.push(look);
        await page.waitForTimeout(50);
      }
      assert.ok(looks.some((look) => look.count > 2000), `${name}: the list is not seen (${JSON.stringify(looks)})`);
      for (const look of looks)
        assert.ok((look.count === 0 || look.lowest < 0.95) && !look.line, `${name}: the list runs down to ${look.lowest} of the height`
          + (look.line ? ", under the page's line" : ""));
    });
  }
});

test("with a notch and a home bar, the game lies inside the safe area", async () => {
  await onPhone(phones.tall, async (context) => {
    const page = await openGame(context, server.address, { query: "?scene=Map" });
    const cdp = await context.newCDPSession(page);
    const insets = { top: 47, bottom: 34, left: 0, right: 0 };
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets });
    await page.waitForTimeout(300);
    const box = await page.evaluate(() => document.getElementById("pingxi-canvas").getBoundingClientRect().toJSON());
    assert.deepEqual([box.top, box.bottom, box.left, box.right], [insets.top, phones.tall.height - insets.bottom, 0, phones.tall.width]);
    const boxes = (await tappables(page)).filter((t) => !/^Nor/.test(t.name));
    for (const t of boxes)
      assert.ok(t.y >= insets.top && t.y + t.height <= phones.tall.height - insets.bottom, `${t.name} at ${t.y}..${t.y + t.height}`);
    assertFingerSized(boxes, "inside the safe area");
  });
});

test("turned on its side in the middle of the opening and back, the opening goes on, fitted to the screen as at a fresh start", async () => {
  await onPhone(phones.tall, async (context) => {
    const fresh = await openGame(context, server.address, { query: "?scene=Map" });
    await fresh.waitForTimeout(300);
    const upright = await tappables(fresh);
    await fresh.close();

    const page = await openGame(context, server.address, { query: "?scene=Map" });
    // Turned and back before the login: the panel as at a fresh start.
    await page.setViewportSize({ width: phones.tall.height, height: phones.tall.width });
    await page.waitForTimeout(200);
    await page.setViewportSize({ width: phones.tall.width, height: phones.tall.height });
    await page.waitForTimeout(200);
    assert.deepEqual(await tappables(page), upright, "the panel as at a fresh start");
    await logInAs(page, server.address, "turner");
    const chatRows = () => page.evaluate((item) => (JSON.parse(localStorage.getItem(item) || "{}").ints || {}).ChatMessengerRow || 0, prefsItem);
    await page.waitForFunction((item) => ((JSON.parse(localStorage.getItem(item) || "{}").ints || {}).ChatMessengerRow || 0) >= 1,
      prefsItem, { timeout: 20000 });
    await page.setViewportSize({ width: phones.tall.height, height: phones.tall.width });
    await page.waitForTimeout(200);
    const rowsWhileTurned = await chatRows();
    await page.waitForTimeout(3000);
    assert.equal(await chatRows(), rowsWhileTurned, "the opening waits while the phone is on its side");
    await page.setViewportSize({ width: phones.tall.width, height: phones.tall.height });
    await page.waitForFunction((item) => ((JSON.parse(localStorage.getItem(item) || "{}").ints || {}).ChatMessengerRow || 0) >= 3,
      prefsItem, { timeout: 20000 });
    const size = await page.evaluate(() => [document.getElementById("pingxi-canvas").width, document.getElementById("pingxi-canvas").height]);
    assert.deepEqual(size, [780, 1688], "the canvas at pixel ratio 2");
    assertFingerSized((await tappables(page)).filter((t) => /^(Nor|Answer)/.test(t.name)), "after the turn");
  });
});

test("nothing is asked before the player's first tap; the position is asked at it", async () => {
  await onPhone(phones.small, async (context) => {
    await context.addInitScript(() => {
      window.pingxiAsked = [];
      const geolocation = navigator.geolocation;
      for (const method of ["watchPosition", "getCurrentPosition"]) {
        const real = geolocation[method].bind(geolocation);
        geolocation[method] = (...args) => { window.pingxiAsked.push(method); return real(...args); };
      }
      if (window.Notification)
        Notification.requestPermission = () => { window.pingxiAsked.push("notification"); return Promise.resolve("default"); };
    });
    const page = await openGame(context, server.address);
    await page.waitForTimeout(1000);
    assert.deepEqual(await page.evaluate(() => window.pingxiAsked), []);
    await page.touchscreen.tap(180, 60);
    await page.waitForFunction(() => window.pingxiAsked.length > 0);
    assert.deepEqual(await page.evaluate(() => window.pingxiAsked), ["watchPosition"]);
  });
});

test("the screen is kept on while the map is shown, and taken again when the page is shown again", async () => {
  await onPhone(phones.tall, async (context) => {
    await context.addInitScript(() => {
      window.pingxiLocks = [];
      Object.defineProperty(navigator, "wakeLock", { value: { request: (kind) => {
        const sentinel = new EventTarget();
        sentinel.released = false;
        sentinel.release = () => { sentinel.released = true; sentinel.dispatchEvent(new Event("release")); return Promise.resolve(); };
        window.pingxiLocks.push({ kind, sentinel });
        return Promise.resolve(sentinel);
      } } });
    });
    const held = (page) => page.evaluate(() => window.pingxiLocks.map((lock) => lock.kind + (lock.sentinel.released ? " released" : " held")));
    const title = await openGame(context, server.address);
    await title.waitForTimeout(300);
    assert.deepEqual(await held(title), [], "not on the title screen");
    await title.close();
    const map = await openGame(context, server.address, { query: "?scene=Map" });
    await map.waitForFunction(() => window.pingxiLocks.length === 1);
    // Hidden, the browser lets the lock go; shown again, the page takes a new one.
    await map.evaluate(() => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
      window.pingxiLocks[0].sentinel.release();
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await map.waitForTimeout(200);
    assert.deepEqual(await held(map), ["screen released"]);
    await map.evaluate(() => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => false });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await map.waitForFunction(() => window.pingxiLocks.length === 2);
    assert.deepEqual(await held(map), ["screen released", "screen held"]);
  });
});

test("a login is handed to the browser's password manager, and its answer fills the password at the next start", async () => {
  await onPhone(phones.tall, async (context) => {
    // The manager as the page sees it: what it is given, it gives back.
    await context.addInitScript(() => {
      window.PasswordCredential = class { constructor(data) { Object.assign(this, data, { type: "password" }); } };
      const kept = () => JSON.parse(localStorage.getItem("test.manager") || "null");
      Object.defineProperty(navigator, "credentials", { value: {
        store: (credential) => { localStorage.setItem("test.manager", JSON.stringify(credential)); return Promise.resolve(); },
        get: (options) => Promise.resolve(options.password && options.mediation === "silent" ? kept() : null),
      } });
    });
    await fetch(server.address + "/v1/accounts", {
      method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({ name: "keeper", password: "lantern-9" }) });
    const page = await openGame(context, server.address, { query: "?scene=Map" });
    for (const [field, text] of [["LoginName", "Keeper"], ["LoginPassword", "lantern-9"]]) {
      await tapWidget(page, field);
      await page.waitForTimeout(200);
      await page.keyboard.type(text);
    }
    await tapWidget(page, "LoginButton");
    await page.waitForFunction(() => localStorage.getItem("test.manager") !== null, null, { timeout: 15000 });
    const given = await page.evaluate(() => JSON.parse(localStorage.getItem("test.manager")));
    assert.equal(given.id, "keeper");
    assert.equal(given.password, "lantern-9");
    assert.equal(given.type, "password");
    await page.close();

    // The next start: a tap on the login button alone logs in.
    const again = await openGame(context, server.address, { query: "?scene=Map" });
    const sent = [];
    again.on("request", (request) => { if (request.url().endsWith("/v1/sessions")) sent.push(JSON.parse(request.postData())); });
    await tapWidget(again, "LoginButton");
    for (let waited = 0; waited < 5000 && sent.length === 0; waited += 100)
      await again.waitForTimeout(100);
    assert.equal(sent.length, 1);
    assert.equal(sent[0].password, "lantern-9");
  });
});
