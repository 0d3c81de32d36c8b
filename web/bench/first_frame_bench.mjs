// A first visit over slow 3G (1.6 Mbps down, 750 kbps up, 150 ms each way),
// in headless Chromium as a 390 x 844 phone: the seconds to the game's first
// frame, and the bytes the server sent by then and once the service worker
// has kept the page.
//   node web/bench/first_frame_bench.mjs
import { startPage, launchBrowser, phones } from "../tests/page_support.mjs";

const server = await startPage();
try {
  const browser = await launchBrowser(phones.tall);
  try {
    const page = await browser.context.newPage();
    const cdp = await browser.context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions",
      { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
    const start = server.sent();
    const began = Date.now();
    await page.goto(server.address + "/");
    await page.waitForFunction(() => (window.Module && Module.pingxiFrameCount) > 0, null, { timeout: 120000, polling: 50 });
    const seconds = (Date.now() - began) / 1000;
    const byFrame = server.sent() - start;
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
    await page.waitForTimeout(3000);
    console.log(`first frame over slow 3G: ${seconds.toFixed(1)} s, ${Math.round(byFrame / 1000)} kB sent by then; ` +
      `${Math.round((server.sent() - start) / 1000)} kB once the service worker kept the page`);
  } finally {
    await browser.close();
  }
} finally {
  await server.stop();
}
