// Figures of the web build in Debian's headless chromium (software WebGL), beside the desktop
// window on the same machine (SDL's offscreen driver, Mesa's software GL):
//   - load time: navigation start to the first frame drawn, over a few fresh loads;
//   - the wasm's size, raw and gzip -9;
//   - frame times of SECONDS of real-time autoplay (seed 1), from each program's own summary.
//   node bench/web/page-figures.mjs [SECONDS]     (after `make web build web-node-modules`)
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { gzipSync } from "node:zlib";
import { createRequire } from "node:module";

const root = resolve(new URL("../..", import.meta.url).pathname);
const require = createRequire(join(root, "tools/web/package.json"));
const { chromium } = require("playwright-core");
const { startServer } = await import(join(root, "tools/web/serve.mjs"));
const webDir = resolve(process.env.SUDS_WEB_DIR || join(root, "build-web"));
const exe = resolve(process.env.SUDS_EXE || join(root, "build/suds"));
const seconds = Number(process.argv[2] || 20);
const loads = 3;

const wasm = readFileSync(join(webDir, "suds.wasm"));
console.log(`wasm: ${(wasm.length / 1e6).toFixed(2)} MB, gzip -9 ${(gzipSync(wasm, { level: 9 }).length / 1e6).toFixed(2)} MB`);

const server = await startServer(webDir, 0);
const base = `http://127.0.0.1:${server.address().port}/suds.html`;
const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
if (process.getuid?.() === 0) args.push("--no-sandbox");

async function visit(query, until) {
  const profile = mkdtempSync(join(tmpdir(), "suds-bench-"));
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args,
    viewport: { width: 720, height: 1280 },
  });
  const page = browser.pages()[0] || (await browser.newPage());
  const lines = [];
  let wake;
  page.on("console", (m) => { lines.push(m.text()); if (wake && until(m.text())) wake(); });
  const done = new Promise((r) => { wake = r; });
  await page.goto(`${base}?${query}`);
  // The page's animation-frame intervals: a frame that overran its slot shows as a long one.
  await page.evaluate(() => {
    window.sudsIntervals = [];
    let last = 0;
    const tick = (t) => {
      if (last) window.sudsIntervals.push(t - last);
      last = t;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await Promise.race([done, new Promise((r) => setTimeout(r, 300_000))]);
  const intervals = (await page.evaluate(() => window.sudsIntervals)).sort((a, b) => a - b);
  if (intervals.length > 10) {
    const at = (q) => intervals[Math.min(intervals.length - 1, Math.floor(q * intervals.length))].toFixed(1);
    lines.push(`animation-frame interval over ${intervals.length}: median ${at(0.5)} ms, 99th percentile ${at(0.99)} ms, ` +
      `longest ${at(1)} ms, over 25 ms: ${intervals.filter((d) => d > 25).length}`);
  }
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
  return lines;
}

const firstFrames = [];
for (let i = 0; i < loads; ++i) {
  const lines = await visit("seed=1", (t) => t.includes('"first_frame"'));
  const line = lines.find((t) => t.includes('"first_frame"'));
  if (line) firstFrames.push(JSON.parse(line).ms);
}
firstFrames.sort((a, b) => a - b);
console.log(`load to first frame (fresh profile, loopback): ${firstFrames.map((ms) => ms.toFixed(0) + " ms").join(", ")}`);

const page = await visit(`seed=1&autoplay=skilled&seconds=${seconds}`, (t) => t.includes('"ended"'));
console.log(`page, ${seconds} s (one fixed step per animation frame): ${page.find((t) => t.startsWith("Frame time over")) || "no summary"}`);
console.log(`page, ${page.find((t) => t.startsWith("animation-frame interval")) || "no intervals"}`);
server.close();

const data = mkdtempSync(join(tmpdir(), "suds-bench-native-"));
const run = spawnSync(exe, ["--autoplay", "skilled", "--seed", "1", "--seconds", String(seconds), "--data-dir", data],
  { env: { ...process.env, SDL_VIDEODRIVER: "offscreen" }, encoding: "utf8" });
const log = run.stdout + run.stderr;
rmSync(data, { recursive: true, force: true });
const summary = log.split("\n").find((t) => t.includes("Frame time over"));
console.log(`desktop window (offscreen, software GL), ${seconds} s: ${summary ? summary.replace(/^.*Frame time/, "Frame time") : "no summary"}`);
