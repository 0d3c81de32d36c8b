// The page's frame in headless Chromium: the milliseconds of one frame's
// step, drawing and showing (as the page measures them), on the map at a
// phone's two common sizes; and the page's size, gzipped, as it is served.
import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { gzipSync } from "node:zlib";
import { startTables, launchBrowser, openGame, pageDir } from "../tests/page_support.mjs";

const sizes = [
  { name: "540 x 960", width: 540, height: 960, ratio: 1 },
  { name: "1080 x 1920", width: 540, height: 960, ratio: 2 },
];
const seconds = 8;
const tutorialsDone = JSON.stringify({ ints: { MissionTutorial1: 2, MissionTutorial2: 2 }, texts: {} });

const tables = await startTables();
const browser = await launchBrowser();
try {
  console.log("| frame at | canvas | median ms | 95th percentile ms | frames |");
  console.log("| --- | --- | --- | --- | --- |");
  for (const size of sizes) {
    const blank = await browser.context.newPage();
    await blank.goto(tables.address + "/health");
    await blank.evaluate((seed) => { localStorage.clear(); localStorage.setItem("pingxi.prefs", seed); }, tutorialsDone);
    await blank.close();
    const page = await openGame(browser.context, tables.address, { ...size, query: "?scene=Map" });
    await page.waitForTimeout(1000);
    await page.evaluate(() => { Module.pingxiFrameCosts.length = 0; });
    await page.waitForTimeout(seconds * 1000);
    const [costs, canvas] = await page.evaluate(() => {
      const c = document.getElementById("pingxi-canvas");
      return [Module.pingxiFrameCosts.slice(), c.width + " x " + c.height];
    });
    costs.sort((a, b) => a - b);
    const at = (q) => costs[Math.min(costs.length - 1, Math.floor(q * costs.length))].toFixed(2);
    console.log(`| ${size.name} | ${canvas} | ${at(0.5)} | ${at(0.95)} | ${costs.length} |`);
    await page.close();
  }
} finally {
  await browser.close();
  await tables.stop();
}

let total = 0;
console.log("\n| file | bytes | gzipped |");
console.log("| --- | --- | --- |");
for (const file of readdirSync(pageDir).sort()) {
  const bytes = readFileSync(path.join(pageDir, file));
  const packed = gzipSync(bytes, { level: 9 }).length;
  total += packed;
  console.log(`| ${file} | ${bytes.length} | ${packed} |`);
}
console.log(`| all | | ${total} |`);
