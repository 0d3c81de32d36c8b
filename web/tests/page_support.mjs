// What the page's tests and benchmark share: a table service serving the
// built page, and Debian's Chromium, headless, driven by playwright-core.
import { spawn, execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { mkdtempSync, rmSync, existsSync, readFileSync, statSync } from "node:fs";
import http from "node:http";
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

// What any static server that follows the page's contract does with the
// page's folder: FILE.br or FILE.gz for a browser that takes it, an ETag and
// 304 for every file, and "immutable" for names with a content hash
// (name.HASH.ext, 8 or more hex digits). Everything under /v1/ goes on to
// the table service. `sent()` counts the bytes the server has sent so far;
// `asked()` lists the page's files asked for so far, in order.
const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".webmanifest": "application/manifest+json", ".png": "image/png", ".woff2": "font/woff2" };
export const hashedName = /\.[0-9a-f]{8,}\.[A-Za-z0-9]+$/;

export async function startPage(web = pageDir) {
  const service = await startTables(web);
  const backend = new URL(service.address);
  const sockets = new Set();
  let closedBytes = 0;
  const asked = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://page");
    asked.push(url.pathname);
    if (url.pathname.startsWith("/v1/")) {
      const onward = http.request({ host: backend.hostname, port: backend.port, path: request.url, method: request.method,
        headers: request.headers }, (answer) => {
        response.writeHead(answer.statusCode, answer.headers);
        answer.pipe(response);
      });
      onward.on("error", () => { response.writeHead(502); response.end(); });
      request.pipe(onward);
      return;
    }
    let name;
    try {
      name = decodeURIComponent(url.pathname).replace(/^\/+/, "") || "index.html";
    } catch {
      name = "";
    }
    const file = path.resolve(web, name);
    if (!name || name.split("/").some((part) => part.startsWith(".")) || !file.startsWith(web + path.sep)
        || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404, { "Content-Type": "text/plain" });
      response.end("not found");
      return;
    }
    const accepted = (request.headers["accept-encoding"] || "").split(",").map((part) => part.trim().split(";")[0]);
    const encoding = [["br", ".br"], ["gzip", ".gz"]].find(([coding, suffix]) => accepted.includes(coding) && existsSync(file + suffix));
    const body = readFileSync(encoding ? file + encoding[1] : file);
    const tag = `"${createHash("sha256").update(body).digest("hex").slice(0, 20)}${encoding ? "-" + encoding[0] : ""}"`;
    const headers = { "ETag": tag, "Vary": "Accept-Encoding",
      "Cache-Control": hashedName.test(name) ? "public, max-age=31536000, immutable" : "no-cache",
      "Content-Type": types[path.extname(name)] || "application/octet-stream" };
    if (encoding)
      headers["Content-Encoding"] = encoding[0];
    if ((request.headers["if-none-match"] || "").split(",").map((part) => part.trim()).includes(tag)) {
      response.writeHead(304, headers);
      response.end();
      return;
    }
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : body);
  });
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => {
      closedBytes += socket.bytesWritten;
      sockets.delete(socket);
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    address: `http://127.0.0.1:${server.address().port}`,
    service,
    sent: () => closedBytes + [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0),
    asked: () => asked.slice(),
    async stop() {
      for (const socket of sockets)
        socket.destroy();
      await new Promise((resolve) => server.close(resolve));
      await service.stop();
    },
  };
}

// The phones the page is tried on: CSS pixels and pixel ratio.
export const phones = {
  tall: { width: 390, height: 844, ratio: 3 },
  small: { width: 360, height: 640, ratio: 2 },
};

// Headless Chromium with a fresh profile and no calls home; with a `phone`,
// a mobile browser at that phone's size and pixel ratio; `more` are further
// switches (a fake camera's).
export async function launchBrowser(phone = null, more = []) {
  const profile = mkdtempSync(path.join(tmpdir(), "pingxi-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", ...more];
  const screen = phone ? { viewport: { width: phone.width, height: phone.height }, deviceScaleFactor: phone.ratio, isMobile: true }
    : { viewport: { width: 540, height: 960 } };
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), args, headless: true, hasTouch: true, ...screen });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens the page (at `width` x `height`, else at the browser's size) and
// waits for its first frames.
export async function openGame(context, address, { width, height, ratio = 1, query = "" } = {}) {
  const page = await context.newPage();
  if (width && height)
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

// Every button and input field the game shows, with its box in CSS pixels
// of the page: { name, x, y, width, height }.
export async function tappables(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("pingxi-canvas");
    const box = canvas.getBoundingClientRect();
    const scale = box.width / canvas.width;
    return JSON.parse(UTF8ToString(Module.ccall("pingxi_tappables", "number", [], []))).map((t) =>
      ({ name: t.name, x: box.left + t.x * scale, y: box.top + t.y * scale, width: t.width * scale, height: t.height * scale }));
  });
}

// The box of the game's shown object of that name (a widget's, or an empty
// one where the camera shows a scene object), in CSS pixels; null when none.
export async function shownBox(page, name) {
  return page.evaluate((name) => {
    const canvas = document.getElementById("pingxi-canvas");
    const box = canvas.getBoundingClientRect();
    const scale = box.width / canvas.width;
    const t = JSON.parse(UTF8ToString(Module.ccall("pingxi_shown", "number", ["string"], [name])));
    return t && { x: box.left + t.x * scale, y: box.top + t.y * scale, width: t.width * scale, height: t.height * scale };
  }, name);
}

// A tap on the middle of a shown object (a landmark on the map, its start button).
export async function tapShown(page, name) {
  const found = await shownBox(page, name);
  if (!found)
    throw new Error(`no ${name} on the screen`);
  await page.touchscreen.tap(found.x + found.width / 2, found.y + found.height / 2);
}

// A progress key as the page keeps it, undefined while unset.
export async function progressKey(page, name) {
  return page.evaluate((name) => (JSON.parse(localStorage.getItem("pingxi.prefs") || "{}").ints || {})[name], name);
}

// Runs until the shown object of that name is shown, within `ms`.
export async function waitShown(page, name, ms = 30000) {
  for (let waited = 0; waited < ms; waited += 100) {
    if (await shownBox(page, name))
      return;
    await page.waitForTimeout(100);
  }
  throw new Error(`${name} was not shown within ${ms} ms`);
}

// Runs until the progress key is `value`, within `ms`.
export async function waitKey(page, name, value, ms = 30000) {
  for (let waited = 0; waited < ms; waited += 100) {
    if (await progressKey(page, name) === value)
      return;
    await page.waitForTimeout(100);
  }
  throw new Error(`${name} did not become ${value} within ${ms} ms`);
}

// Where the first two missions start: their landmarks, the station and the old street.
export const landmarks = {
  MissionTutorial1: { latitude: 25.02406, longitude: 121.7236 },
  MissionTutorial2: { latitude: 25.02425, longitude: 121.72415 },
};

// From a fresh start on the map, logged in, at the first landmark: the
// opening, the first mission's start and Nor's question, as a player plays
// them, up to the investigation's button (not tapped).
export async function playToFirstSearch(page) {
  await waitShown(page, "Answer2");
  await tapWidget(page, "Answer2");
  await waitKey(page, "NorTalking", 0);
  await waitShown(page, "FeaturesButton0");
  await tapWidget(page, "FeaturesButton0");
  await waitShown(page, "Landmark MissionTutorial1");
  await tapShown(page, "Landmark MissionTutorial1");
  await waitShown(page, "Start MissionTutorial1");
  await tapShown(page, "Start MissionTutorial1");
  await waitShown(page, "Answer1");
  // The question is asked while the photograph is up.
  await page.waitForTimeout(1500);
  await tapWidget(page, "Answer1");
  await waitShown(page, "FeaturesButton1");
}

// With the first tutorial done, logged in, at the second landmark: the
// second mission started, up to the investigation's button (not tapped).
export async function playToSecondSearch(page) {
  await waitShown(page, "Landmark MissionTutorial2");
  await waitKey(page, "NorTalking", 0);
  await tapShown(page, "Landmark MissionTutorial2");
  await waitShown(page, "Start MissionTutorial2");
  await tapShown(page, "Start MissionTutorial2");
  await waitKey(page, "MissionTutorial2", 1);
  await waitKey(page, "NorTalking", 0);
}

// A tap on the middle of the game's widget of that name.
export async function tapWidget(page, name) {
  const found = (await tappables(page)).find((t) => t.name === name);
  if (!found)
    throw new Error(`no ${name} on the screen`);
  await page.touchscreen.tap(found.x + found.width / 2, found.y + found.height / 2);
}

// The map lies under the account panel until a login: an account made on
// the service at `address`, then logged in through the panel with taps and
// typing; done once the account's save is in.
export async function logInAs(page, address, name, password = "sky-lantern") {
  const made = await fetch(address + "/v1/accounts", {
    method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({ name, password }),
  });
  if (made.status !== 201)
    throw new Error(`the account ${name} was not made: ${made.status} ${await made.text()}`);
  for (const [field, text] of [["LoginName", name], ["LoginPassword", password]]) {
    await tapWidget(page, field);
    await page.waitForTimeout(200);
    await page.keyboard.type(text);
  }
  await tapWidget(page, "LoginButton");
  await page.waitForFunction(() => (JSON.parse(localStorage.getItem("pingxi.prefs") || "{}").ints || {}).LoginState === 1,
    null, { timeout: 15000 });
  // The panel hands over once the account's save is in.
  await page.waitForTimeout(1500);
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
