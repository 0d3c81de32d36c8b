// The investigation on the phone's camera, in headless Chromium as a phone:
// Chromium's fake camera plays footage of the first search's targets that
// the tracker's footage generator makes (tests/opencv/footage_video.cpp),
// and the page's tracker finds them there.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { startPage, launchBrowser, openGame, phones, logInAs, tapWidget, tappables, waitFor, waitShown, waitKey, landmarks, playToFirstSearch,
  playToSecondSearch, pageDir, root } from "./page_support.mjs";

const footageProgram = process.env.PINGXI_FOOTAGE_VIDEO || path.join(root, "build/test/tests/footage_video");
let server;
let dir;
let footage;
let accounts = 0;

before(async () => {
  server = await startPage();
  dir = mkdtempSync(path.join(tmpdir(), "pingxi-camera-"));
  // Three seconds, played in a loop.
  footage = path.join(dir, "first-search.y4m");
  execFileSync(footageProgram, [footage, "90"]);
});

after(async () => {
  await server?.stop();
  if (dir)
    rmSync(dir, { recursive: true, force: true });
});

// The page on a phone whose browser has the camera `camera` gives:
// footage (granted), refused, none at all, or one another program holds
// (which Chromium's fake camera cannot be: the browser's answer is the one
// a held camera gives, NotReadableError).
const cameras = {
  footage: () => ["--use-fake-ui-for-media-stream", "--use-fake-device-for-media-stream", "--use-file-for-fake-video-capture=" + footage],
  refused: () => ["--use-fake-device-for-media-stream", "--deny-permission-prompts"],
  none: () => ["--use-fake-ui-for-media-stream"],
  held: () => ["--use-fake-ui-for-media-stream", "--use-fake-device-for-media-stream"],
};

async function onPhoneWith(camera, body) {
  const browser = await launchBrowser(phones.tall, cameras[camera]());
  try {
    // Every question the page puts to the camera, counted.
    await browser.context.addInitScript((held) => {
      window.pingxiCameraAsks = [];
      const devices = navigator.mediaDevices;
      if (devices && devices.getUserMedia) {
        const ask = devices.getUserMedia.bind(devices);
        devices.getUserMedia = (constraints) => {
          window.pingxiCameraAsks.push(constraints);
          return held ? Promise.reject(new DOMException("Could not start video source", "NotReadableError")) : ask(constraints);
        };
      }
    }, camera === "held");
    await browser.context.grantPermissions(["geolocation"], { origin: server.address });
    return await body(browser.context);
  } finally {
    await browser.close();
  }
}

const asks = (page) => page.evaluate(() => window.pingxiCameraAsks);
const cameraState = (page) => page.evaluate(() => Module.pingxiCamera.state);
const until = (page, condition, ms = 30000) => waitFor(page, condition, null, ms);
// The tracker's files asked of the server since `since` (an earlier server.asked().length).
const trackerAsked = (since) => server.asked().slice(since).filter((name) => name.includes("pingxi-tracker")).map((name) => path.extname(name));

test("the first search completes through the phone's camera, asked for at the tap that opens the investigation", async () => {
  await onPhoneWith("footage", async (context) => {
    await context.setGeolocation(landmarks.MissionTutorial1);
    const since = server.asked().length;
    const page = await openGame(context, server.address, { query: "?scene=Map" });
    await logInAs(page, server.service.address, `camera${++accounts}`);
    assert.deepEqual(trackerAsked(since), [], "the tracker is fetched before it is needed");
    await playToFirstSearch(page);
    assert.deepEqual(await asks(page), [], "the camera is asked for before the investigation opens");

    await tapWidget(page, "FeaturesButton1");
    await until(page, () => Module.pingxiCamera.state === "running");
    const asked = await asks(page);
    assert.equal(asked.length, 1);
    assert.equal(asked[0].video.facingMode, "environment", "the rear camera");
    // The picture is the view's background: the aim buttons and the street's photograph give way.
    await until(page, () => Module.ccall("pingxi_tracking_cost", "number", ["number"], [0]) >= 0);
    await until(page, () => !JSON.parse(UTF8ToString(Module.ccall("pingxi_tappables", "number", [], [])))
      .some((t) => t.name.startsWith("Aim ")), 2000);
    // A page put away lets the camera go, and takes it again when it is shown.
    const setHidden = (hidden) => page.evaluate((hidden) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await setHidden(true);
    assert.deepEqual(await page.evaluate(() => [Module.pingxiCamera.state, Module.pingxiCamera.stream]), ["put away", null]);
    await setHidden(false);
    await until(page, () => Module.pingxiCamera.state === "running");
    assert.equal((await asks(page)).length, 2);
    // The count runs while the sign and the shop are in the camera's view, and the photograph is taken.
    await waitShown(page, "LeaveInvestigation", 30000);
    await tapWidget(page, "LeaveInvestigation");
    await waitKey(page, "MissionTutorial1", 2);
    assert.equal(await cameraState(page), "closed", "the camera stops with the investigation");
    assert.deepEqual(page.pingxiErrors, []);
  });
});

// The first tutorial done: the second one is started at its landmark, the
// old street, and its search opened from the map, with its aim button.
const firstDone = JSON.stringify({ ints: { MissionTutorial1: 2 }, texts: {} });

for (const { camera, said, line } of [
  { camera: "refused", said: "refused", line: /你沒有允許這個網頁使用相機：可以先用下方的「對準」按鈕調查。/ },
  { camera: "none", said: "missing", line: /這支手機上找不到相機：可以先用下方的「對準」按鈕調查。/ },
  { camera: "held", said: "held by another program", line: /相機正被別的程式使用：可以先用下方的「對準」按鈕調查。關掉那個程式，再進一次調查就能用相機。/ },
]) {
  test(`with the camera ${said}, the investigation says so and keeps its aim buttons`, async () => {
    await onPhoneWith(camera, async (context) => {
      await context.setGeolocation(landmarks.MissionTutorial2);
      const blank = await context.newPage();
      await blank.goto(server.address + "/v1/health");
      await blank.evaluate((seed) => localStorage.setItem("pingxi.prefs", seed), firstDone);
      await blank.close();
      const page = await openGame(context, server.address, { query: "?scene=Map" });
      await logInAs(page, server.service.address, `camera${++accounts}`);
      await playToSecondSearch(page);
      assert.deepEqual(await asks(page), []);
      await tapWidget(page, "FeaturesButton1");
      await until(page, () => !document.getElementById("pingxi-message").hidden);
      assert.match(await page.textContent("#pingxi-message"), line);
      assert.equal(await cameraState(page), "failed");
      // The line lies over none of the view's buttons, the back button and the aim buttons it points to.
      const box = await page.evaluate(() => document.getElementById("pingxi-message").getBoundingClientRect().toJSON());
      for (const t of await tappables(page))
        assert.ok(box.bottom <= t.y || t.y + t.height <= box.top || box.right <= t.x || t.x + t.width <= box.left,
          `the line (${box.top}..${box.bottom}) lies over ${t.name} (${t.y}..${t.y + t.height})`);
      // The aim button still finds what the search looks for.
      await tapWidget(page, "Aim old_street_bench");
      await waitShown(page, "Folder", 15000);
      assert.deepEqual(page.pingxiErrors, []);
    });
  });
}

test("on the map after a login the tracker is fetched while the page is idle, and then works without a network", async () => {
  await onPhoneWith("footage", async (context) => {
    await context.setGeolocation(landmarks.MissionTutorial1);
    const since = server.asked().length;
    const page = await openGame(context, server.address, { query: "?scene=Map" });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(3000);
    assert.deepEqual(trackerAsked(since), [], "the tracker is fetched before the player logs in");
    await logInAs(page, server.service.address, `camera${++accounts}`);
    for (let waited = 0; waited < 30000 && trackerAsked(since).length < 2; waited += 250)
      await page.waitForTimeout(250);
    assert.deepEqual(trackerAsked(since).sort(), [".js", ".wasm"]);
    await page.waitForTimeout(1000); // into the service worker's keeping
    await context.setOffline(true);
    await playToFirstSearch(page);
    await tapWidget(page, "FeaturesButton1");
    await until(page, () => Module.ccall("pingxi_tracking_cost", "number", ["number"], [0]) >= 0);
    assert.equal(await cameraState(page), "running");
    assert.deepEqual(trackerAsked(since).sort(), [".js", ".wasm"], "the tracker is fetched again");
    assert.deepEqual(page.pingxiErrors, []);
  });
});

test("a new build of the page keeps the tracker the phone had fetched, so the camera works offline after the update", async () => {
  // A copy of the page served on its own, so that its service worker can be changed as a new build's would be.
  const copy = path.join(dir, "page");
  cpSync(pageDir, copy, { recursive: true });
  const own = await startPage(copy);
  const browser = await launchBrowser(phones.tall, cameras.footage());
  try {
    const context = browser.context;
    await context.grantPermissions(["geolocation"], { origin: own.address });
    await context.setGeolocation(landmarks.MissionTutorial1);
    const page = await openGame(context, own.address, { query: "?scene=Map" });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await logInAs(page, own.service.address, "updated");
    const fetched = () => own.asked().filter((name) => name.includes("pingxi-tracker")).length;
    for (let waited = 0; waited < 30000 && fetched() < 2; waited += 250)
      await page.waitForTimeout(250);
    assert.equal(fetched(), 2, "the map's idle prefetch");
    await page.waitForTimeout(1000); // into the service worker's keeping

    // The next build: the same tracker, a service worker of another version,
    // which the browser is asked to look for from another page of the site.
    const worker = path.join(copy, "sw.js");
    writeFileSync(worker, readFileSync(worker, "utf8").replace(/const version = "([^"]+)"/, 'const version = "$1-next"'));
    for (const compressed of [".br", ".gz"])
      rmSync(worker + compressed, { force: true });
    const other = await context.newPage();
    await other.goto(own.address + "/v1/health");
    await other.evaluate(async () => (await navigator.serviceWorker.getRegistration("/")).update());
    await other.waitForFunction(async () => {
      const names = (await caches.keys()).filter((name) => name !== "pingxi-tables");
      return names.length === 1 && names[0].endsWith("-next");
    }, null, { timeout: 30000, polling: 250 });
    await other.close();
    await page.bringToFront();

    // Only the service worker's copy: a phone's browser cache may have let the files go.
    await (await context.newCDPSession(page)).send("Network.clearBrowserCache");
    await context.setOffline(true);
    await playToFirstSearch(page);
    await tapWidget(page, "FeaturesButton1");
    await until(page, () => Module.pingxiCamera.state === "running" || !document.getElementById("pingxi-message").hidden);
    assert.equal(await cameraState(page), "running", await page.textContent("#pingxi-message"));
    assert.equal(fetched(), 2, "the tracker is fetched again");
    assert.deepEqual(page.pingxiErrors, []);
  } finally {
    await browser.close();
    await own.stop();
  }
});

test("offline, on a phone that never fetched the tracker, the investigation says so and keeps its aim buttons", async () => {
  await onPhoneWith("footage", async (context) => {
    await context.setGeolocation(landmarks.MissionTutorial2);
    const blank = await context.newPage();
    await blank.goto(server.address + "/v1/health");
    await blank.evaluate((seed) => localStorage.setItem("pingxi.prefs", seed), firstDone);
    await blank.close();
    const since = server.asked().length;
    const page = await openGame(context, server.address, { query: "?scene=Map" });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await logInAs(page, server.service.address, `camera${++accounts}`);
    // Out of the network before the map's idle prefetch.
    await context.setOffline(true);
    await playToSecondSearch(page);
    await tapWidget(page, "FeaturesButton1");
    await until(page, () => !document.getElementById("pingxi-message").hidden);
    assert.match(await page.textContent("#pingxi-message"), /離線中，這支手機還沒有相機的辨識程式.*：可以先用下方的「對準」按鈕調查。/);
    assert.equal(await cameraState(page), "failed", "the camera stops, and its light goes out");
    assert.deepEqual(trackerAsked(since), []);
    await tapWidget(page, "Aim old_street_bench");
    await waitShown(page, "Folder", 15000);
    assert.deepEqual(page.pingxiErrors, []);
  });
});
