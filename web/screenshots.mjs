// The README's pictures of the page on the two phones: `node web/screenshots.mjs`
// after scripts/web has built it; they go to docs/page/.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { startPage, launchBrowser, logInAs, openGame, phones, root, tapWidget, landmarks, playToFirstSearch, playToSecondSearch }
  from "./tests/page_support.mjs";

const docs = path.join(root, "docs/page");
mkdirSync(docs, { recursive: true });
const server = await startPage();
const tutorialsDone = JSON.stringify({ ints: { MissionTutorial1: 2, MissionTutorial2: 2 }, texts: {} });
let accounts = 0;
try {
  for (const [name, phone] of Object.entries(phones)) {
    const browser = await launchBrowser(phone);
    try {
      const shot = (page, what) => page.screenshot({ path: path.join(docs, `${name}-${phone.width}x${phone.height}-${what}.png`) });
      await browser.context.grantPermissions(["geolocation"], { origin: server.address });
      await browser.context.setGeolocation({ latitude: 25.0253, longitude: 121.7383 });
      const title = await openGame(browser.context, server.address);
      await title.waitForTimeout(800);
      await shot(title, "title");
      await title.evaluate((seed) => localStorage.setItem("pingxi.prefs", seed), tutorialsDone);
      const map = await openGame(browser.context, server.address, { query: "?scene=Map" });
      await map.waitForTimeout(500);
      await shot(map, "account");
      await logInAs(map, server.address, `${name}${++accounts}`);
      await map.waitForTimeout(2500);
      await shot(map, "map");
      // On its side, the page asks for the phone to be turned upright.
      await map.setViewportSize({ width: phone.height, height: phone.width });
      await map.waitForTimeout(300);
      await shot(map, "landscape");
      await map.setViewportSize({ width: phone.width, height: phone.height });
      await map.close();

      // After that visit, a reload without a network.
      const offline = await openGame(browser.context, server.address);
      await offline.evaluate(() => navigator.serviceWorker.ready);
      await browser.context.setOffline(true);
      await offline.reload();
      await offline.waitForFunction(() => window.Module && Module.pingxiFrameCount > 5, null, { timeout: 30000 });
      await offline.waitForTimeout(800);
      await shot(offline, "offline-reload");
      await browser.context.setOffline(false);
      // A new player on this phone.
      await offline.evaluate((seed) => { localStorage.clear(); localStorage.setItem("pingxi.prefs", seed); }, tutorialsDone);
      await offline.close();

      // The position refused: once logged in, the line says what still works.
      await browser.context.clearPermissions();
      const session = await browser.context.browser()?.newBrowserCDPSession();
      const refused = await openGame(browser.context, server.address, { query: "?scene=Map" });
      await (session ?? await browser.context.newCDPSession(refused)).send("Browser.setPermission",
        { permission: { name: "geolocation" }, setting: "denied", origin: server.address });
      await logInAs(refused, server.address, `${name}${++accounts}`);
      await refused.waitForFunction(() => !document.getElementById("pingxi-message").hidden, null, { timeout: 10000 });
      await refused.waitForTimeout(300);
      await shot(refused, "location-refused");
      await refused.close();
    } finally {
      await browser.close();
    }
  }

  // The investigation on the phone's camera: Chromium's fake camera
  // plays the first search's footage (tests/opencv/footage_video.cpp), and
  // the count runs; then a phone whose camera is refused, and one offline
  // that never fetched the camera's tracker.
  const footageProgram = process.env.PINGXI_FOOTAGE_VIDEO || path.join(root, "build/test/tests/footage_video");
  const dir = mkdtempSync(path.join(tmpdir(), "pingxi-shots-"));
  try {
    const footage = path.join(dir, "first-search.y4m");
    execFileSync(footageProgram, [footage, "90"]);
    const footageCamera = ["--use-fake-ui-for-media-stream", "--use-fake-device-for-media-stream", "--use-file-for-fake-video-capture=" + footage];
    const cameras = {
      camera: footageCamera,
      "camera-refused": ["--use-fake-device-for-media-stream", "--deny-permission-prompts"],
      "camera-offline-no-tracker": footageCamera,
    };
    const shots = Object.entries(phones).flatMap(([name, phone]) =>
      Object.entries(cameras).map(([what, switches]) => ({ name, phone, what, switches })));
    for (const { name, phone, what, switches } of shots) {
      const shot = (page, what) => page.screenshot({ path: path.join(docs, `${name}-${phone.width}x${phone.height}-${what}.png`) });
      const browser = await launchBrowser(phone, switches);
      try {
        await browser.context.grantPermissions(["geolocation"], { origin: server.address });
        const first = what === "camera";
        await browser.context.setGeolocation(first ? landmarks.MissionTutorial1 : landmarks.MissionTutorial2);
        const seed = JSON.stringify({ ints: first ? {} : { MissionTutorial1: 2 }, texts: {} });
        const blank = await browser.context.newPage();
        await blank.goto(server.address + "/v1/health");
        await blank.evaluate((seed) => localStorage.setItem("pingxi.prefs", seed), seed);
        await blank.close();
        const page = await openGame(browser.context, server.address, { query: "?scene=Map" });
        await logInAs(page, server.address, `camera${++accounts}`);
        if (what === "camera-offline-no-tracker")
          await browser.context.setOffline(true);
        await (first ? playToFirstSearch(page) : playToSecondSearch(page));
        await tapWidget(page, "FeaturesButton1");
        if (first) {
          // Part of the way through the count.
          await page.waitForFunction(() => Module.ccall("pingxi_tracking_cost", "number", ["number"], [0]) >= 0, null, { timeout: 15000 });
          await page.waitForTimeout(700);
        } else {
          await page.waitForFunction(() => !document.getElementById("pingxi-message").hidden, null, { timeout: 15000 });
          await page.waitForTimeout(300);
        }
        await shot(page, what);
      } finally {
        await browser.close();
      }
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
} finally {
  await server.stop();
}
