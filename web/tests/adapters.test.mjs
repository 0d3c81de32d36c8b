// The page's adapters on their own (web/tests/probe_main.cpp): typing with an
// IME into a focused field, and the table service reached with fetch.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import http from "node:http";
import { startTables, launchBrowser, probeDir } from "./page_support.mjs";

let tables;
let browser;

before(async () => {
  tables = await startTables(probeDir);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await tables?.stop();
});

async function openProbe(query = "") {
  const page = await browser.context.newPage();
  await page.goto(tables.address + "/" + query);
  await page.waitForFunction(() => document.body.dataset.field !== undefined);
  return page;
}

const field = (page) => page.evaluate(() => document.body.dataset.field);

test("Chinese composed with an IME shows in the focused field while composed, and reaches it once when committed", async () => {
  const page = await openProbe();
  // The game's field has the focus, so the page's input has the browser's.
  await page.waitForFunction(() => document.activeElement === document.getElementById("pingxi-text"));
  const cdp = await browser.context.newCDPSession(page);
  // A phonetic composition under way: the field shows it, but nothing is typed yet.
  const shown = (page) => page.evaluate(() => document.body.dataset.shown);
  for (const composing of ["ㄆㄧㄥˊ", "平溪"]) {
    await cdp.send("Input.imeSetComposition", { text: composing, selectionStart: composing.length, selectionEnd: composing.length });
    await page.waitForFunction((composing) => document.body.dataset.shown === composing, composing);
    assert.equal(await field(page), "");
  }
  // Committed: the characters arrive once, and the composition is gone.
  await cdp.send("Input.insertText", { text: "平溪" });
  await page.waitForFunction(() => document.body.dataset.field === "平溪");
  await page.waitForTimeout(100);
  assert.equal(await shown(page), "平溪");
  // Plain typing and Backspace on the emptied input.
  await page.keyboard.type("ok");
  await page.keyboard.press("Backspace");
  await page.waitForFunction(() => document.body.dataset.field === "平溪o");
  assert.equal(await page.evaluate(() => document.getElementById("pingxi-text").value), "");
  await page.close();
});

test("a table read from the page returns the service's rows", async () => {
  const page = await openProbe("?table=NorAnswer");
  await page.waitForFunction(() => (Module.probeResponses || []).length >= 1);
  const [response] = await page.evaluate(() => Module.probeResponses);
  const rows = JSON.parse(response.payload);
  assert.equal(response.table, "NorAnswer");
  assert.deepEqual(rows[0], ["開場", "來過好幾次了", "第一次來", "只在照片上看過"]);
  await page.close();
});

test("a registration and a login from the page open a session that reads the account's own save row", async () => {
  const page = await openProbe("?account=Lantern42&password=sky-lantern-7");
  await page.waitForFunction(() => (Module.probeResponses || []).length >= 4, null, { timeout: 15000 });
  const responses = await page.evaluate(() => Module.probeResponses);
  const payloads = responses.map((r) => JSON.parse(r.payload));
  assert.deepEqual(payloads[0], { name: "lantern42", registered: true });
  assert.equal(payloads[1].accepted, false, "a wrong password is refused");
  assert.deepEqual(payloads[2], { name: "lantern42", accepted: true });
  // The save row is read with the session the login opened: none is kept yet.
  assert.equal(responses[3].table, "AccountData");
  assert.deepEqual(payloads[3], []);
  // The session stays in the wasm module, never in the page's script or storage.
  const visible = await page.evaluate(() => JSON.stringify(localStorage) + document.cookie + JSON.stringify(Module.probeResponses));
  assert.doesNotMatch(visible, /token/i);
  await page.close();
});

test("a service that does not answer ends the request at its timeout, and the next one still goes out", async () => {
  const page = await browser.context.newPage();
  // The first read hangs; the probe gives each request 2 s.
  let held = 0;
  await page.route("**/v1/tables/NorAnswer/rows", (route) => { ++held; });
  const warnings = [];
  page.on("console", (message) => warnings.push(message.text()));
  await page.goto(tables.address + "/?table=NorAnswer&account=late&password=still-works-9");
  await page.waitForFunction(() => (Module.probeResponses || []).length >= 1, null, { timeout: 15000 });
  assert.equal(held, 1);
  assert.ok(warnings.some((line) => /NorAnswer: get table failed: no answer within 2000 ms/.test(line)), warnings.join("\n"));
  const [first] = await page.evaluate(() => Module.probeResponses);
  assert.deepEqual(JSON.parse(first.payload), { name: "late", registered: true });
  await page.close();
});

test("the bike share's GET through fetch: the body, or why there is none", async () => {
  const station = JSON.stringify([{ name: "平溪火車站", SumSpace: 20, ParkingSpaces: 5 }]);
  const cases = [
    { answer: (route) => route.fulfill({ status: 200, contentType: "application/json", body: station }), error: "", body: station },
    { answer: (route) => route.fulfill({ status: 503, body: "busy" }), error: "HTTP 503", body: "" },
    // The probe gives each GET 1 s and 1000 bytes.
    { answer: () => {}, error: "no answer within 1000 ms", body: "" },
    { answer: (route) => route.fulfill({ status: 200, body: "x".repeat(1001) }), error: "the answer is larger than 1000 bytes", body: "" },
  ];
  for (const c of cases) {
    const page = await browser.context.newPage();
    await page.route("**/bikes/OpenService/Bike/BikeRentData", c.answer);
    await page.goto(tables.address + "/?bike=" + encodeURIComponent(tables.address + "/bikes/OpenService/Bike/BikeRentData"));
    await page.waitForFunction(() => Module.probeDownload !== undefined, null, { timeout: 5000 });
    assert.deepEqual(await page.evaluate(() => Module.probeDownload), { error: c.error, body: c.body });
    await page.close();
  }
  // Plain http only to this machine or the page's own server.
  for (const [address, refused] of [["https://bikes.example/x", false], ["http://127.0.0.1:9/x", false], ["http://192.0.2.7/x", true],
    ["ftp://bikes.example/x", true]]) {
    const page = await openProbe("?address=" + encodeURIComponent(address));
    await page.waitForFunction(() => Module.probeAddressError !== undefined);
    assert.equal((await page.evaluate(() => Module.probeAddressError)) !== "", refused, address);
    await page.close();
  }
});

// A request as a client sends it, the path untouched.
function rawGet(address, target) {
  return new Promise((resolve, reject) => {
    const url = new URL(address);
    http.get({ host: url.hostname, port: url.port, path: target }, (response) => {
      let body = "";
      response.on("data", (chunk) => { body += chunk; });
      response.on("end", () => resolve({ status: response.statusCode, type: response.headers["content-type"], body }));
    }).on("error", reject);
  });
}

test("the service serves the page's files and nothing outside their folder", async () => {
  const cases = [
    { target: "/", status: 200, type: /text\/html/ },
    { target: "/probe.wasm", status: 200, type: /application\/wasm/ },
    { target: "/probe.js", status: 200, type: /javascript/ },
    { target: "/../../../../etc/passwd", status: 404 },
    { target: "/%2e%2e/%2e%2e/%2e%2e/etc/passwd", status: 404 },
    { target: "/..%2f..%2f..%2fetc%2fpasswd", status: 404 },
    { target: "/v1/tables/NorAnswer/rows", status: 200, type: /application\/json/ },
  ];
  for (const c of cases) {
    const answer = await rawGet(tables.address, c.target);
    assert.equal(answer.status, c.status, c.target);
    if (c.type)
      assert.match(answer.type, c.type, c.target);
    assert.doesNotMatch(answer.body, /root:/, c.target);
  }
});
