// Lays out the page as any static server can serve it well (web/CMakeLists.txt
// runs it after each build):
//   node package_page.mjs EMITTED ICON_TOOL OUT
// EMITTED holds emscripten's pingxi.js, pingxi.wasm and pingxi.data; ICON_TOOL
// is the icon drawer (page_icon.js); OUT becomes the page folder. Every file
// but index.html and sw.js, whose addresses must stay the same, is named
// after its content (pingxi.3fa9c1d2e4.wasm), so that a server may let
// browsers keep it for good; beside each file that compresses lie FILE.br
// (brotli) and FILE.gz (gzip) for servers that pick by Accept-Encoding.
import { createHash } from "node:crypto";
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { deflateSync } from "node:zlib";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "..");
const [emitted, iconTool, out] = process.argv.slice(2);
if (!out) {
  console.error("usage: node package_page.mjs EMITTED ICON_TOOL OUT");
  process.exit(2);
}
const work = path.join(emitted, "package");
mkdirSync(work, { recursive: true });
rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });

// The hashed name of each original name, as index.html, sw.js and the manifest cite them.
const names = {};
function put(name, bytes) {
  const hash = createHash("sha256").update(bytes).digest("hex").slice(0, 10);
  const dot = name.lastIndexOf(".");
  names[name] = `${name.slice(0, dot)}.${hash}${name.slice(dot)}`;
  writeServed(names[name], bytes);
}
function writeServed(name, bytes) {
  const file = path.join(out, name);
  mkdirSync(path.dirname(file), { recursive: true });
  writeFileSync(file, bytes);
  // A compressed copy only where it saves: pictures and fonts are compressed already.
  const compressed = [[".br", execFileSync("brotli", ["-q", "11", "-c", file], { maxBuffer: 1 << 28 })],
    [".gz", execFileSync("gzip", ["-9", "-n", "-c", file], { maxBuffer: 1 << 28 })]];
  for (const [suffix, smaller] of compressed)
    if (smaller.length < bytes.length * 0.95)
      writeFileSync(file + suffix, smaller);
}
const fill = (template) => template.replace(/\{\{([\w.-]+)\}\}/g, (whole, key) => {
  if (key === "files")
    return JSON.stringify(names);
  if (!(key in names))
    throw new Error(`${whole}: no such file in the page`);
  return names[key];
});

// PNG from straight RGBA rows.
function png(size, rgba) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k)
      c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const byte of bytes)
      c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([length, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8); // 8 bits a channel, RGBA
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y)
    rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header),
    chunk("IDAT", deflateSync(rows, { level: 9 })), chunk("IEND", Buffer.alloc(0))]);
}

for (const size of [192, 512]) {
  const raw = path.join(work, `icon-${size}.rgba`);
  // Emscripten 3.1.6 would fetch its wasm with node's fetch, which reads no files.
  execFileSync(process.execPath, ["--no-experimental-fetch", iconTool, String(size), raw], { stdio: "inherit" });
  put(`icon-${size}.png`, png(size, readFileSync(raw)));
}

// The letters the game can show, from the content and the game's own
// labels: a subset of the face as a web font, for phones without it.
function sourceTexts(dir, pattern, into) {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const at = path.join(dir, entry.name);
    if (entry.isDirectory())
      sourceTexts(at, pattern, into);
    else if (pattern.test(entry.name))
      into.push(readFileSync(at, "utf8"));
  }
  return into;
}
const texts = [...sourceTexts(path.join(root, "content"), /\.(csv|json)$/, []), ...sourceTexts(path.join(root, "src"), /\.(cpp|h)$/, []),
  readFileSync(path.join(here, "index.html"), "utf8")];
const printable = Array.from({ length: 95 }, (_, i) => String.fromCharCode(32 + i));
const letters = [...new Set([...texts.join("")].filter((c) => c.codePointAt(0) >= 0x2000).concat(printable))].sort().join("");
const face = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const faceNumber = "3"; // Noto Sans CJK TC within the collection
const lettersFile = path.join(work, "letters.txt");
const fontFile = path.join(work, "pingxi-tc.woff2");
if (!existsSync(fontFile) || !existsSync(lettersFile) || readFileSync(lettersFile, "utf8") !== letters
    || statSync(fontFile).mtimeMs < statSync(face).mtimeMs) {
  writeFileSync(lettersFile + ".new", letters);
  execFileSync("pyftsubset", [face, `--font-number=${faceNumber}`, `--text-file=${lettersFile}.new`, "--flavor=woff2",
    "--layout-features=", "--no-hinting", "--desubroutinize", `--output-file=${fontFile}`], { stdio: "inherit" });
  copyFileSync(lettersFile + ".new", lettersFile);
}
put("pingxi-tc.woff2", readFileSync(fontFile));

for (const name of ["pingxi.js", "pingxi.wasm", "pingxi.data", "pingxi-tracker.js", "pingxi-tracker.wasm"])
  put(name, readFileSync(path.join(emitted, name)));
put("manifest.webmanifest", Buffer.from(fill(readFileSync(path.join(here, "manifest.webmanifest"), "utf8"))));
writeServed("index.html", Buffer.from(fill(readFileSync(path.join(here, "index.html"), "utf8"))));

// The service worker keeps the page and everything it loads at once; the
// web font only if a phone needed it, and the camera's tracker
// (pingxi-tracker.js and .wasm, some 560 kB) once the camera or the map's
// idle prefetch has fetched it. Its own text changes with every
// build, so that the browser installs the new one.
const precache = ["./", ...["pingxi.js", "pingxi.wasm", "pingxi.data", "manifest.webmanifest", "icon-192.png", "icon-512.png"]
  .map((name) => names[name])];
const kept = ["pingxi-tc.woff2", "pingxi-tracker.js", "pingxi-tracker.wasm"].map((name) => names[name]);
const version = createHash("sha256").update(JSON.stringify(names)).update(readFileSync(path.join(out, "index.html"))).digest("hex").slice(0, 10);
writeServed("sw.js", Buffer.from(readFileSync(path.join(here, "sw.js"), "utf8")
  .replace("{{precache}}", JSON.stringify(precache)).replace("{{kept}}", JSON.stringify(kept)).replace("{{version}}", version)));

// The bike-share fixture the desktop uses, at the page's own address, for
// when no service is set.
const bikes = path.join(root, "content/bikes");
for (const file of readdirSync(bikes, { recursive: true }))
  if (statSync(path.join(bikes, file)).isFile())
    writeServed(path.join("bikes", file), readFileSync(path.join(bikes, file)));
