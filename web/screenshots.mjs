// The README's pictures of the page: `node web/screenshots.mjs` after
// scripts/web has built it; they go to docs/web-*.png.
import path from "node:path";
import { startTables, launchBrowser, openGame, root } from "./tests/page_support.mjs";

const docs = path.join(root, "docs");
const tables = await startTables();
const browser = await launchBrowser();
const seed = async (item) => {
  const blank = await browser.context.newPage();
  await blank.goto(tables.address + "/health");
  await blank.evaluate((item) => { localStorage.clear(); if (item) localStorage.setItem("pingxi.prefs", item); }, item);
  await blank.close();
};
try {
  await browser.context.grantPermissions(["geolocation"], { origin: tables.address });
  await browser.context.setGeolocation({ latitude: 25.0253, longitude: 121.7383 });
  await seed(null);
  const title = await openGame(browser.context, tables.address);
  await title.waitForTimeout(1000);
  await title.screenshot({ path: path.join(docs, "web-title.png") });
  // A tap on the start button, then the opening's first lines.
  await title.touchscreen.tap(270, 742);
  await title.waitForTimeout(9000);
  await title.screenshot({ path: path.join(docs, "web-opening.png") });
  await title.close();

  await seed(JSON.stringify({ ints: { MissionTutorial1: 2, MissionTutorial2: 2 }, texts: {} }));
  const map = await openGame(browser.context, tables.address, { query: "?scene=Map" });
  await map.waitForTimeout(5000);
  await map.screenshot({ path: path.join(docs, "web-map.png") });
  await map.close();

  const session = await browser.context.browser()?.newBrowserCDPSession();
  const refused = await openGame(browser.context, tables.address, { query: "?scene=Map" });
  await (session ?? await browser.context.newCDPSession(refused)).send("Browser.setPermission",
    { permission: { name: "geolocation" }, setting: "denied", origin: tables.address });
  await refused.reload();
  await refused.waitForTimeout(3000);
  await refused.screenshot({ path: path.join(docs, "web-location-refused.png") });
  await refused.close();
} finally {
  await browser.close();
  await tables.stop();
}
