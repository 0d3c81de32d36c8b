// The page's frame in headless Chromium: the milliseconds of one frame's
// step, drawing and showing (as the page measures them), on the map at the
// two phones' sizes; and the page's files as a server sends them (brotli
// where the browser takes it).
import { existsSync, readdirSync, statSync } from "node:fs";
import path from "node:path";
import { startPage, launchBrowser, logInAs, openGame, pageDir, phones } from "../tests/page_support.mjs";

const seconds = 8;
const tutorialsDone = JSON.stringify({ ints: { MissionTutorial1: 2, MissionTutorial2: 2 }, texts: {} });

const server = await startPage();
try {
  console.log("| frame at | canvas | median ms | 95th percentile ms | frames |");
  console.log("| --- | --- | --- | --- | --- |");
  for (const phone of Object.values(phones)) {
    const browser = await launchBrowser(phone);
    try {
      const blank = await browser.context.newPage();
      await blank.goto(server.address + "/v1/health");
      await blank.evaluate((seed) => { localStorage.clear(); localStorage.setItem("pingxi.prefs", seed); }, tutorialsDone);
      await blank.close();
      const page = await openGame(browser.context, server.address, { width: phone.width, height: phone.height, query: "?scene=Map" });
      await logInAs(page, server.address, `bench${phone.width}`);
      await page.evaluate(() => { Module.pingxiFrameCosts.length = 0; });
      await page.waitForTimeout(seconds * 1000);
      const [costs, canvas] = await page.evaluate(() => {
        const c = document.getElementById("pingxi-canvas");
        return [Module.pingxiFrameCosts.slice(), c.width + " x " + c.height];
      });
      costs.sort((a, b) => a - b);
      const at = (q) => costs[Math.min(costs.length - 1, Math.floor(q * costs.length))].toFixed(2);
      console.log(`| ${phone.width} x ${phone.height} at ratio ${phone.ratio} | ${canvas} | ${at(0.5)} | ${at(0.95)} | ${costs.length} |`);
    } finally {
      await browser.close();
    }
  }
} finally {
  await server.stop();
}

let total = 0;
console.log("\n| file | bytes | sent (brotli) |");
console.log("| --- | --- | --- |");
for (const file of readdirSync(pageDir).sort()) {
  const at = path.join(pageDir, file);
  if (/\.(br|gz)$/.test(file) || !statSync(at).isFile())
    continue;
  const sent = statSync(existsSync(at + ".br") ? at + ".br" : at).size;
  total += sent;
  console.log(`| ${file} | ${statSync(at).size} | ${sent} |`);
}
console.log(`| all | | ${total} |`);
