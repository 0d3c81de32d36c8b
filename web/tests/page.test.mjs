// The game's page in headless Chromium: what a player on a phone does, with
// the desktop's own frames as the reference for what must be seen.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { startPage, launchBrowser, openGame, gameProgram, root, logInAs, tapWidget, waitFor } from "./page_support.mjs";

let tables;
let browser;
let accounts = 0;
const logIn = (page) => logInAs(page, tables.address, `walker${++accounts}`);
const native = {}; // the desktop's frames, as PNG data URLs
const prefsItem = "pingxi.prefs";
const tutorialsDone = JSON.stringify({ ints: { MissionTutorial1: 2, MissionTutorial2: 2 }, texts: {} });

// The desktop program's headless run of `script`; its screenshots as data URLs.
function nativeFrames(script, flags, names) {
  const dir = mkdtempSync(path.join(tmpdir(), "pingxi-native-"));
  try {
    writeFileSync(path.join(dir, "run.txt"), script.replaceAll("OUT", dir));
    execFileSync(gameProgram, ["--headless", "--script", path.join(dir, "run.txt"), "--content", path.join(root, "content"),
      "--data-dir", path.join(dir, "data"), ...flags], { stdio: "ignore" });
    return Object.fromEntries(names.map((name) =>
      [name, "data:image/png;base64," + readFileSync(path.join(dir, name + ".png")).toString("base64")]));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The share of pixels of the canvas (within the rows [top, bottom) of the
// screen, as fractions) that differ by more than `tolerance` in a channel
// from `reference`: a PNG data URL, or "previous" for the last frame looked at.
async function differingShare(page, reference, { top = 0, bottom = 1, tolerance = 40 } = {}) {
  return page.evaluate(async ({ reference, top, bottom, tolerance }) => {
    const canvas = document.getElementById("pingxi-canvas");
    const now = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let before;
    if (reference === "previous") {
      before = window.pingxiPrevious;
    } else {
      const image = new Image();
      image.src = reference;
      await image.decode();
      if (image.width !== canvas.width || image.height !== canvas.height)
        return `sizes differ: ${image.width}x${image.height} against ${canvas.width}x${canvas.height}`;
      const scratch = new OffscreenCanvas(image.width, image.height).getContext("2d");
      scratch.drawImage(image, 0, 0);
      before = scratch.getImageData(0, 0, image.width, image.height).data;
    }
    window.pingxiPrevious = now;
    if (!before)
      return 1;
    const first = Math.floor(top * canvas.height), last = Math.floor(bottom * canvas.height);
    let differing = 0;
    for (let row = first; row < last; ++row)
      for (let x = 0; x < canvas.width; ++x) {
        const at = (row * canvas.width + x) * 4;
        if (Math.abs(now[at] - before[at]) > tolerance || Math.abs(now[at + 1] - before[at + 1]) > tolerance
            || Math.abs(now[at + 2] - before[at + 2]) > tolerance)
          ++differing;
      }
    return differing / ((last - first) * canvas.width);
  }, { reference, top, bottom, tolerance });
}

// The game on a fresh store, or on `seed` as the store's item: written from
// another page of the origin, since a running game keeps its own copy.
async function freshGame(query = "", seed = null) {
  const blank = await browser.context.newPage();
  await blank.goto(tables.address + "/v1/health");
  await blank.evaluate(({ item, seed }) => {
    localStorage.clear();
    if (seed !== null)
      localStorage.setItem(item, seed);
  }, { item: prefsItem, seed });
  await blank.close();
  return openGame(browser.context, tables.address, { query });
}

// A finger put on the canvas at `from` and moved towards `to` in `steps`
// moves, a frame apart; `whileHeld` runs before it lifts.
async function touchDrag(page, from, to, steps, whileHeld) {
  const cdp = await browser.context.newCDPSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: from.x, y: from.y }] });
  for (let step = 1; step <= steps; ++step) {
    const x = from.x + (to.x - from.x) * step / steps, y = from.y + (to.y - from.y) * step / steps;
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x, y }] });
    await page.waitForTimeout(16);
  }
  const result = await whileHeld();
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
  return result;
}

before(async () => {
  Object.assign(native, nativeFrames("frames 8\nscreenshot OUT/title.png\n", [], ["title"]));
  // The map's first second, before the opening's title box darkens it.
  Object.assign(native, nativeFrames("frames 32\nscreenshot OUT/map.png\n", ["--scene", "Map"], ["map"]));
  tables = await startPage();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await tables?.stop();
});

test("the page loads and draws the title screen as the desktop does", async () => {
  const page = await freshGame();
  await page.waitForTimeout(300);
  assert.deepEqual(page.pingxiErrors, []);
  // The same renderer; only the lanterns' drift and the browser's own
  // lettering of the text may differ. A swizzled frame differs everywhere.
  // Measured: 1 % of the pixels differ at all, 0.005 % by more than 40.
  const share = await differingShare(page, native.title);
  assert.ok(share < 0.005, `${share} of the pixels differ from the desktop's frame`);
  await page.close();
});

test("a tap on the start button goes through the loading screen to the map", async () => {
  const page = await freshGame();
  await page.touchscreen.tap(270, 742);
  // The map's lower part (the ground, a road and the buttons) comes as on the
  // desktop, once the loading screen is through.
  let onMap = 1;
  for (let waited = 0; waited < 10000 && onMap >= 0.05; waited += 250) {
    await page.waitForTimeout(250);
    onMap = await differingShare(page, native.map, { top: 0.7 });
  }
  assert.ok(onMap < 0.05, `${onMap} of the map's lower part differs from the desktop's map`);
  const onTitle = await differingShare(page, native.title, { top: 0.7 });
  assert.ok(onTitle > 0.3, `the title screen is still shown (${onTitle} differs)`);
  await page.close();
});

test("a touch drag pans the map", async () => {
  const page = await freshGame("?scene=Map", tutorialsDone);
  await logIn(page);
  await differingShare(page, "previous");
  await page.waitForTimeout(500);
  const idle = await differingShare(page, "previous", { top: 0.1, bottom: 0.8 });
  // The map follows the finger while it is down, and glides back after.
  const dragged = await touchDrag(page, { x: 100, y: 700 }, { x: 440, y: 200 }, 60,
    () => differingShare(page, "previous", { top: 0.1, bottom: 0.8 }));
  assert.ok(dragged > 0.01 && dragged > 5 * idle, `the map moved ${dragged} under the finger, ${idle} on its own`);
  await page.close();
});

test("the phone's position moves the player, and a refusal is explained", async () => {
  const origin = tables.address;
  await browser.context.grantPermissions(["geolocation"], { origin });
  await browser.context.setGeolocation({ latitude: 25.0253, longitude: 121.7383 });
  const page = await freshGame("?scene=Map", tutorialsDone);
  await logIn(page);
  await differingShare(page, "previous");
  await page.waitForTimeout(500);
  const idle = await differingShare(page, "previous", { top: 0.2, bottom: 0.8 });
  // A walk of about a hundred metres east along the old street.
  for (let step = 1; step <= 5; ++step) {
    await browser.context.setGeolocation({ latitude: 25.0253, longitude: 121.7383 + 0.0002 * step });
    await page.waitForTimeout(200);
  }
  await page.waitForTimeout(500);
  const walked = await differingShare(page, "previous", { top: 0.2, bottom: 0.8 });
  assert.ok(walked > 0.02 && walked > 5 * idle, `the map changed ${walked} after the walk, ${idle} on its own`);
  await page.close();

  // The player says no to the browser's question.
  await browser.context.clearPermissions();
  const cdp = await browser.context.browser()?.newBrowserCDPSession() ?? null;
  const refused = await freshGame();
  const session = cdp ?? await browser.context.newCDPSession(refused);
  await session.send("Browser.setPermission", { permission: { name: "geolocation" }, setting: "denied", origin });
  await refused.reload();
  await refused.waitForFunction(() => window.Module && Module.pingxiFrameCount > 5);
  // The browser asks at the first tap, the title's, not at load; the answer
  // lies over no field of the account panel, and is told once the panel is
  // down, saying what still works.
  await tapWidget(refused, "StartButton");
  await waitFor(refused, () => {
    const names = JSON.parse(UTF8ToString(Module.ccall("pingxi_tappables", "number", [], []))).map((t) => t.name);
    return names.includes("LoginName");
  });
  await refused.waitForTimeout(500);
  assert.equal(await refused.isVisible("#pingxi-message"), false, "the refusal lies over the account panel");
  await logIn(refused);
  await refused.waitForFunction(() => !document.getElementById("pingxi-message").hidden, null, { timeout: 10000 });
  const message = await refused.textContent("#pingxi-message");
  assert.match(message, /沒有允許這個網頁使用位置：.*仍可以拖動地圖、和 Nor 聊天及解謎/);
  // Through the opening, its card and the guide's title box, the answer is
  // never over either of them, and is there again once they are down.
  const look = () => refused.evaluate(() => {
    const canvas = document.getElementById("pingxi-canvas");
    const box = canvas.getBoundingClientRect();
    const scale = box.width / canvas.width;
    const line = document.getElementById("pingxi-message");
    const at = line.hidden ? null : line.getBoundingClientRect();
    const shown = [], under = [];
    for (const name of ["FirstOpen", "TitleChat"]) {
      const t = JSON.parse(UTF8ToString(Module.ccall("pingxi_shown", "number", ["string"], [name])));
      if (!t)
        continue;
      shown.push(name);
      const x = box.left + t.x * scale, y = box.top + t.y * scale;
      if (at && at.left < x + t.width * scale && x < at.right && at.top < y + t.height * scale && y < at.bottom)
        under.push(name);
    }
    const answer = JSON.parse(UTF8ToString(Module.ccall("pingxi_shown", "number", ["string"], ["Answer1"])));
    return { shown, under, line: at !== null, answer: answer !== null };
  });
  const seen = new Set();
  let answered = false, lineAfter = false;
  for (let waited = 0; waited < 25000; waited += 100) {
    const now = await look();
    assert.deepEqual(now.under, [], `the answer lies over ${now.under.join(", ")}`);
    now.shown.forEach((name) => seen.add(name));
    lineAfter = seen.has("TitleChat") && now.shown.length === 0 && now.line;
    if (lineAfter)
      break;
    if (now.answer && !answered) {
      await tapWidget(refused, "Answer1");
      answered = true;
    }
    await refused.waitForTimeout(100);
  }
  assert.deepEqual([...seen].sort(), ["FirstOpen", "TitleChat"], "the card and the title box came up");
  assert.ok(lineAfter, "the answer is back once the title box is down");
  await refused.close();
});

test("progress in localStorage is read at start and kept when the tab is closed", async () => {
  const cases = [
    // The tutorials done: no opening plays, so the chat keeps no rows.
    { seed: tutorialsDone, chatRows: undefined, tutorial: 2 },
    // A first run: the opening writes its chat rows as it plays.
    { seed: null, chatRows: 3, tutorial: undefined },
  ];
  for (const c of cases) {
    const page = await freshGame("?scene=Map", c.seed);
    await logIn(page);
    if (c.chatRows)
      await page.waitForFunction(({ item, rows }) => (JSON.parse(localStorage.getItem(item) || "{}").ints || {}).ChatMessengerRow === rows,
        { item: prefsItem, rows: c.chatRows }, { timeout: 20000 });
    else
      await page.waitForTimeout(4000);
    const stored = await page.evaluate((item) => localStorage.getItem(item), prefsItem);
    // Closed without a chance to save anything more.
    await page.close({ runBeforeUnload: false });
    const kept = JSON.parse(stored);
    assert.equal(kept.ints.ChatMessengerRow, c.chatRows, stored);
    assert.equal(kept.ints.MissionTutorial1, c.tutorial, stored);

    const again = await openGame(browser.context, tables.address, { query: "?scene=Map" });
    const reopened = JSON.parse(await again.evaluate((item) => localStorage.getItem(item), prefsItem));
    for (const [key, value] of Object.entries(kept.texts))
      assert.equal(reopened.texts[key], value, `${key} after the tab was closed`);
    assert.equal(reopened.ints.MissionTutorial1, c.tutorial);
    await again.close();
  }
});

test("a damaged progress item is kept aside and the game starts afresh", async () => {
  const page = await freshGame("?scene=Map", "{not json");
  await page.waitForTimeout(1000);
  const [aside, fresh] = await page.evaluate((item) => [localStorage.getItem(item + ".damaged"), localStorage.getItem(item)], prefsItem);
  assert.equal(aside, "{not json");
  assert.ok(fresh === null || JSON.parse(fresh).ints, fresh);
  await page.close();
});

test("an older tab stops saving once the game is opened in another tab, and says so", async () => {
  const older = await freshGame("?scene=Map");
  const said = [];
  older.on("console", (message) => said.push(message.text()));
  await logIn(older);
  const newer = await openGame(browser.context, tables.address, { query: "?scene=Map" });
  await older.waitForFunction(() => !document.getElementById("pingxi-message").hidden
    && /另一個分頁/.test(document.getElementById("pingxi-message").textContent), null, { timeout: 10000 });
  // The newer tab's saves stay, whatever the older one goes on doing.
  await newer.close({ runBeforeUnload: false });
  const kept = await older.evaluate((item) => localStorage.getItem(item), prefsItem);
  // The opening's next line is a change the older tab would have saved.
  for (let waited = 0; waited < 15000 && !said.some((line) => /this tab saves nothing more/.test(line)); waited += 250)
    await older.waitForTimeout(250);
  assert.ok(said.some((line) => /this tab saves nothing more/.test(line)), said.join("\n"));
  assert.equal(await older.evaluate((item) => localStorage.getItem(item), prefsItem), kept);
  await older.close();
});

test("a hidden page runs no frames, and goes on where it was when shown again", async () => {
  const page = await freshGame("?scene=Map", tutorialsDone);
  const frames = () => page.evaluate(() => Module.pingxiFrameCount);
  const setHidden = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  await page.waitForTimeout(100);
  const before = await frames();
  await page.waitForTimeout(1000);
  assert.equal(await frames(), before, "frames while hidden");
  await setHidden(false);
  await page.waitForTimeout(500);
  assert.ok(await frames() > before + 5, "frames once shown again");
  await page.close();
});
