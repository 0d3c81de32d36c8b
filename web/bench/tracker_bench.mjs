// The tracker in the page, in headless Chromium as a 390 x 844 phone: the
// milliseconds of one camera picture's tracking (640 x 480) in the
// tracker's worker, and the page's frames meanwhile: a picture the tracker searches for the targets (each
// picture until one is found, then every few beside following it), and one
// in which it only follows the targets found. Chromium's fake camera plays
// the first search's footage (tests/opencv/footage_video.cpp).
//   node web/bench/tracker_bench.mjs
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { startPage, launchBrowser, logInAs, openGame, phones, root, tapWidget } from "../tests/page_support.mjs";

const seconds = 10;
const footageProgram = process.env.PINGXI_FOOTAGE_VIDEO || path.join(root, "build/test/tests/footage_video");
// The tutorials done: the investigation opens at once from the map.
const tutorialsDone = JSON.stringify({ ints: { MissionTutorial1: 2, MissionTutorial2: 2 }, texts: {} });

const dir = mkdtempSync(path.join(tmpdir(), "pingxi-tracker-bench-"));
const server = await startPage();
try {
  const footage = path.join(dir, "first-search.y4m");
  execFileSync(footageProgram, [footage, "150"]);
  const browser = await launchBrowser(phones.tall,
    ["--use-fake-ui-for-media-stream", "--use-fake-device-for-media-stream", "--use-file-for-fake-video-capture=" + footage]);
  try {
    const blank = await browser.context.newPage();
    await blank.goto(server.address + "/v1/health");
    await blank.evaluate((seed) => { localStorage.clear(); localStorage.setItem("pingxi.prefs", seed); }, tutorialsDone);
    await blank.close();
    const page = await openGame(browser.context, server.address, { query: "?scene=Map" });
    await logInAs(page, server.address, "trackerbench");
    await tapWidget(page, "FeaturesButton1");
    await page.waitForFunction(() => Module.pingxiCamera.state === "running", null, { timeout: 15000 });
    // Each picture's cost once, as the page's frames see it.
    const samples = await page.evaluate((seconds) => new Promise((resolve) => {
      const seen = [];
      const about = Module._malloc(8);
      let last = -1;
      const until = performance.now() + seconds * 1000;
      const look = () => {
        const cost = Module.ccall("pingxi_tracking_cost", "number", ["number"], [about]);
        const picture = HEAP32[(about >> 2) + 1];
        if (cost >= 0 && picture !== last)
          seen.push([cost, HEAP32[about >> 2]]);
        last = picture;
        if (performance.now() < until)
          requestAnimationFrame(look);
        else
          resolve(seen);
      };
      requestAnimationFrame(look);
    }), seconds);
    const frames = await page.evaluate(() => Module.pingxiFrameCosts.slice(-300));
    const row = (what, costs) => {
      costs.sort((a, b) => a - b);
      const at = (q) => costs.length ? costs[Math.min(costs.length - 1, Math.floor(q * costs.length))].toFixed(1) : "-";
      console.log(`| ${what} | ${at(0.5)} | ${at(0.95)} | ${costs.length} |`);
    };
    console.log("| 640 x 480 camera picture, 390 x 844 phone | median ms | 95th percentile ms | pictures |");
    console.log("| --- | --- | --- | --- |");
    row("searched (detection)", samples.filter(([, searched]) => searched).map(([cost]) => cost));
    row("followed only (tracking)", samples.filter(([, searched]) => !searched).map(([cost]) => cost));
    row("the page's whole frame meanwhile", frames);
  } finally {
    await browser.close();
  }
} finally {
  await server.stop();
  rmSync(dir, { recursive: true, force: true });
}
