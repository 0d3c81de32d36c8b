// What the page's tests and benchmark share: a table service serving the
// built page, and Debian's Chromium, headless, driven by playwright-core.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, "../..");
// Set by scripts/web and scripts/test; these defaults are theirs.
export const pageDir = process.env.PINGXI_WEB_PAGE || path.join(root, "build/web/page");
export const probeDir = process.env.PINGXI_WEB_PROBE || path.join(root, "build/web/probe");
export const gameProgram = process.env.PINGXI_PROGRAM || path.join(root, "build/test/src/pingxi");
export const tablesProgram = process.env.PINGXI_TABLES_PROGRAM || path.join(root, "build/test/server/pingxi-tables");

// The browser on PATH, or the one the setting names.
export function chromiumPath() {
  if (process.env.PINGXI_CHROMIUM)
    return process.env.PINGXI_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (set PINGXI_CHROMIUM)");
}

// A table service on a free loopback port with the content tables imported,
// serving the page; stop() ends it and removes its files.
export async function startTables(web = pageDir) {
  if (!existsSync(path.join(web, "index.html")))
    throw new Error(`no built page in ${web} (scripts/web builds it)`);
  const dir = mkdtempSync(path.join(tmpdir(), "pingxi-web-"));
  const db = path.join(dir, "tables.db");
  for (const table of ["NorTalk", "NorTalk_PingXi", "NorAnswer", "Shop"])
    execFileSync(tablesProgram, ["import", table, path.join(root, "content/tables", table + ".csv"), "--db", db], { stdio: "ignore" });
  const service = spawn(tablesProgram, ["serve", "--db", db, "--port", "0", "--web", web, "--test-hash-cost"], { stdio: ["ignore", "pipe", "pipe"] });
  const address = await new Promise((resolve, reject) => {
    let said = "";
    const timer = setTimeout(() => reject(new Error("the table service did not start: " + said)), 10000);
    const listen = (chunk) => {
      said += chunk;
      const found = said.match(/listening on (http:\/\/[0-9.]+:\d+)/);
      if (found) {
        clearTimeout(timer);
        resolve(found[1]);
      }
    };
    service.stdout.on("data", listen);
    service.stderr.on("data", listen);
    service.on("exit", (code) => reject(new Error(`the table service ended (${code}): ${said}`)));
  });
  return {
    address,
    async stop() {
      service.kill("SIGTERM");
      await new Promise((resolve) => service.exitCode !== null ? resolve() : service.on("exit", resolve));
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// Headless Chromium with a fresh profile and no calls home.
export async function launchBrowser() {
  const profile = mkdtempSync(path.join(tmpdir(), "pingxi-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"];
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), args, headless: true, hasTouch: true, viewport: { width: 540, height: 960 } });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens the page at a phone's size and waits for its first frames.
export async function openGame(context, address, { width = 540, height = 960, ratio = 1, query = "" } = {}) {
  const page = await context.newPage();
  await page.setViewportSize({ width, height });
  if (ratio !== 1) {
    const cdp = await context.newCDPSession(page);
    await cdp.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: ratio, mobile: true });
  }
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(address + "/" + query);
  await page.waitForFunction(() => window.Module && Module.pingxiFrameCosts && Module.pingxiFrameCosts.length > 5, null, { timeout: 30000 });
  page.pingxiErrors = errors;
  return page;
}

// The canvas's pixels as RGBA bytes, read through the page.
export async function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("pingxi-canvas");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    return { width: canvas.width, height: canvas.height, bytes: Array.from(data) };
  });
}

// Runs until `condition` (a function of the page) holds, within `ms`.
export async function waitFor(page, condition, arg, ms = 15000) {
  await page.waitForFunction(condition, arg, { timeout: ms, polling: 50 });
}
