// The web build in a real browser: Debian's chromium, headless, driven by Playwright, with the
// page served from build-web/ on a loopback port. Run by `make web-test`:
//   node --test tools/web/web-test.mjs
// Environment: SUDS_WEB_DIR (default build-web), SUDS_EXE (the desktop program, default
// build/suds), CHROMIUM (default: chromium on PATH), SUDS_WEB_OUT (screenshots, default
// build-web/test).
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { chromium } from "playwright-core";
import { startServer } from "./serve.mjs";

const root = resolve(new URL("../..", import.meta.url).pathname);
const webDir = resolve(process.env.SUDS_WEB_DIR || join(root, "build-web"));
const exe = resolve(process.env.SUDS_EXE || join(root, "build/suds"));
const productServer = join(exe, "..", "suds-product-server");
const outDir = resolve(process.env.SUDS_WEB_OUT || join(webDir, "test"));
const SECONDS = 60;

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":")) {
    for (const name of ["chromium", "chromium-browser"]) {
      try {
        execFileSync("test", ["-x", join(dir, name)]);
        return join(dir, name);
      } catch {}
    }
  }
  throw new Error("no chromium on PATH (Debian's package chromium); set CHROMIUM");
}

let server, base;
const profiles = [];

before(async () => {
  server = await startServer(webDir, 0);
  base = `http://127.0.0.1:${server.address().port}/suds.html`;
  mkdirSync(outDir, { recursive: true });
});

after(async () => {
  server?.close();
  for (const p of profiles) rmSync(p, { recursive: true, force: true });
});

// A browser with a fresh profile of its own (its own IndexedDB); never a downloaded browser.
async function openBrowser(options = {}) {
  const profile = mkdtempSync(join(tmpdir(), "suds-chromium-"));
  profiles.push(profile);
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    args,
    viewport: { width: 720, height: 1280 },
    ...options,
  });
}

// Collects the page's console: trace lines (JSON objects with a "kind"), and everything else.
function watch(page) {
  const seen = { trace: [], errors: [], waiters: [] };
  page.on("console", (m) => {
    const text = m.text();
    if (text.startsWith("{")) {
      try {
        const line = JSON.parse(text);
        seen.trace.push(line);
      } catch {}
    }
    for (const w of [...seen.waiters]) if (w.test()) w.done();
  });
  page.on("pageerror", (e) => seen.errors.push(e.message));
  seen.until = (what, test, ms) =>
    new Promise((done, fail) => {
      if (test()) return done();
      const timer = setTimeout(() => fail(new Error(`timed out waiting for ${what}`)), ms);
      seen.waiters.push({ test, done: () => { clearTimeout(timer); done(); } });
    });
  return seen;
}

const kindOf = (lines, ...kinds) => lines.filter((l) => kinds.includes(l.kind));
const savedGame = (page) =>
  page.evaluate(() => JSON.parse(Module.FS.readFile("/persist/suds/SavedGame.json", { encoding: "utf8" })));

test("autoplay in the page plays the desktop's game, draws the scene, and a reload keeps the progress", async () => {
  // The desktop program's run with the same seed and bot, headless.
  const data = mkdtempSync(join(tmpdir(), "suds-native-"));
  profiles.push(data);
  const tracePath = join(data, "..", `suds-native-${process.pid}.jsonl`);
  execFileSync(exe, ["--headless", "--autoplay", "skilled", "--seed", "1", "--seconds", String(SECONDS), "--data-dir",
    data, "--trace", tracePath], { stdio: "pipe" });
  const native = readFileSync(tracePath, "utf8").trim().split("\n").map((l) => JSON.parse(l));
  rmSync(tracePath);
  const nativeEnds = kindOf(native, "level_end", "plate");
  assert.ok(kindOf(native, "level_end").length > 0, "the desktop run ends a level");

  const browser = await openBrowser();
  try {
    const page = browser.pages()[0] || (await browser.newPage());
    const seen = watch(page);
    await page.goto(`${base}?seed=1&autoplay=skilled&seconds=${SECONDS}&trace=console&fast=1`);
    await seen.until("the end of the autoplayed run", () => kindOf(seen.trace, "ended").length > 0, 240_000);
    assert.deepEqual(seen.errors, []);
    // Every level_end and plate line, times and frames included, as the desktop wrote them; the
    // saves in the same places, each stored (the page's held until the browser had it).
    assert.deepEqual(kindOf(seen.trace, "level_end", "plate"), nativeEnds);
    const saves = (lines) => kindOf(lines, "save").map((l) => [l.t, l.frame, l.ok]);
    assert.deepEqual(saves(seen.trace), saves(native));

    // The canvas shows the scene: many colours, not one fill.
    const shot = await page.locator("#canvas").screenshot();
    writeFileSync(join(outDir, "autoplay-canvas.png"), shot);
    const colours = await page.evaluate(async (b64) => {
      const img = new Image();
      img.src = "data:image/png;base64," + b64;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      const px = g.getImageData(0, 0, c.width, c.height).data;
      const set = new Set();
      for (let i = 0; i < px.length; i += 4 * 97) set.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
      return set.size;
    }, shot.toString("base64"));
    assert.ok(colours >= 50, `the canvas shows ${colours} colours`);

    // The run ends once its saves are stored; a reload reads the last.
    const before = await savedGame(page);
    assert.ok(before.Level > 1, "the run won a level");
    const reloaded = watch(page);
    await page.goto(`${base}?seed=1&trace=console`);
    await reloaded.until("the progress read back", () => kindOf(reloaded.trace, "load").length > 0, 60_000);
    assert.deepEqual(kindOf(reloaded.trace, "load").map((l) => [l.created, l.reset]), [[false, false]]);
    const after = await savedGame(page);
    assert.deepEqual([after.Level, after.Coins], [before.Level, before.Coins]);
  } finally {
    await browser.close();
  }
});

// Opens the page with the browser's storage watched, and refusing the save file when refuse is
// set. sudsOrder lists, in the page's own order, each commit to IndexedDB of a copy that holds
// the save file ("stored") and each save line of the trace ("save ok", "save failed").
async function openWatchedStorage(browser, refuse) {
  const page = browser.pages()[0] || (await browser.newPage());
  await page.addInitScript((refuse) => {
    window.sudsOrder = [];
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value, key) {
      const saveFile = String(key).endsWith("/SavedGame.json");
      if (saveFile && refuse) throw new DOMException("refused by the test", "QuotaExceededError");
      const request = put.call(this, value, key);
      if (saveFile) this.transaction.addEventListener("complete", () => window.sudsOrder.push("stored"));
      return request;
    };
    const log = console.log;
    console.log = function (text, ...rest) {
      if (typeof text === "string" && text.includes('"kind":"save"'))
        window.sudsOrder.push(JSON.parse(text).ok ? "save ok" : "save failed");
      return log.call(this, text, ...rest);
    };
  }, refuse);
  return page;
}

test("a save is reported only once the browser has stored it, and a refused copy is a failed save", async () => {
  for (const refuse of [false, true]) {
    const browser = await openBrowser();
    try {
      const page = await openWatchedStorage(browser, refuse);
      const seen = watch(page);
      // The first start writes a new save file.
      await page.goto(`${base}?trace=console`);
      await seen.until("the first save", () => kindOf(seen.trace, "save").length > 0, 60_000);
      const order = await page.evaluate(() => window.sudsOrder);
      if (refuse) {
        assert.deepEqual(order.filter((e) => e.startsWith("save")), ["save failed"]);
        assert.ok(seen.errors.length === 0, seen.errors.join("\n"));
      } else {
        assert.equal(order[0], "stored", `the save was reported before the browser stored it: ${order}`);
        assert.ok(order.includes("save ok"));
        // A file that vanishes while the copy is under way (the writer thread renaming a save's
        // temporary file) does not fail the copy.
        const err = await page.evaluate(() => new Promise((done) => {
          Module.FS.writeFile("/persist/suds/vanishing.tmp", "x");
          Module.sudsPersist((e) => done(e ? String(e) : null));
          Module.FS.unlink("/persist/suds/vanishing.tmp");
        }));
        assert.equal(err, null, "a file renamed during the copy failed it");
      }
    } finally {
      await browser.close();
    }
  }
});

test("the page's from_chars and to_chars read and write numbers as the desktop's do", () => {
  // Emscripten's libc++ has no floating-point forms: platform/web/include/charconv adds them.
  const dir = mkdtempSync(join(tmpdir(), "suds-charconv-"));
  profiles.push(dir);
  const source = join(root, "tools/web/charconv-cases.cpp");
  execFileSync("g++", ["-std=c++20", "-O1", source, "-o", join(dir, "native")]);
  execFileSync("em++", ["-std=c++20", "-O1", "-sSINGLE_FILE=1", "-I", join(root, "platform/web/include"), source, "-o",
    join(dir, "web.js")], { env: { ...process.env, NODE_PATH: "/usr/share/nodejs" } });
  const native = execFileSync(join(dir, "native"), { encoding: "utf8" });
  assert.ok(native.split("\n").length > 20);
  assert.equal(execFileSync(process.execPath, [join(dir, "web.js")], { encoding: "utf8" }), native);
});

test("the page follows the window into landscape, and a second tab waits for the first", async () => {
  const browser = await openBrowser();
  try {
    const first = browser.pages()[0] || (await browser.newPage());
    const firstSeen = watch(first);
    await first.goto(`${base}?trace=console`);
    const menuShown = () => kindOf(firstSeen.trace, "dialog").some((l) => l.name === "MainMenu" && l.shown);
    await firstSeen.until("the main menu", menuShown, 60_000);
    // Turned to landscape: the canvas and the game's layout take the new shape.
    await first.setViewportSize({ width: 1000, height: 560 });
    const buttons = await first.waitForFunction(() => {
      if (Module.canvas.width !== 1000 || Module.canvas.height !== 560) return null;
      const widgets = JSON.parse(Module.UTF8ToString(Module._suds_web_widgets()));
      return widgets.filter((w) => w.type === "button" && w.rect[2] > 0);
    }, null, { timeout: 10_000 }).then((h) => h.jsonValue());
    assert.ok(buttons.length >= 3, "the menu's buttons are drawn");
    for (const { path, rect: [x, y, w, h] } of buttons)
      assert.ok(x >= 0 && y >= 0 && x + w <= 1000 && y + h <= 560, `${path} lies inside the landscape window`);
    // A second tab of the same origin.
    const second = await browser.newPage();
    const secondSeen = watch(second);
    await second.goto(`${base}?trace=console`);
    await second.waitForFunction(() => /another tab/.test(document.getElementById("status").textContent), null,
      { timeout: 30_000 });
    await second.waitForTimeout(1000);
    assert.deepEqual(kindOf(secondSeen.trace, "scene", "save"), []);
  } finally {
    await browser.close();
  }
});

// The local product server on a free loopback port; resolves to it and its address.
function startProductServer(...args) {
  const child = spawn(productServer, ["--port", "0", ...args], { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((done, fail) => {
    child.once("error", fail);
    child.stdout.once("data", (chunk) => {
      const address = /listening on (http:\/\/[^ ]+)/.exec(String(chunk));
      if (!address) return fail(new Error(`the product server said: ${chunk}`));
      done({ child, origin: address[1] });
    });
  });
}

test("web requests from the page end in the three ways, from its own origin and through CORS", async () => {
  const answered = await startProductServer("--web", webDir, "--fault", "/vt/fetchServerAdIds.php=status:503",
    "--cors-origin", new URL(base).origin);
  const browser = await openBrowser();
  try {
    const statusOf = (seen, path) => kindOf(seen.trace, "http").filter((l) => l.url.endsWith(path)).map((l) => l.status);
    const ended = (seen) => () => kindOf(seen.trace, "ended").length > 0;
    // The page and its server on one origin; the consent address on a port where nothing listens.
    const page = browser.pages()[0] || (await browser.newPage());
    const own = watch(page);
    const o = answered.origin;
    await page.goto(`${o}/web/suds.html?server=${o}&consent-url=http://127.0.0.1:9/consent&seed=1&autoplay=skilled` +
      "&seconds=8&trace=console&fast=1");
    await own.until("the end of the run", ended(own), 60_000);
    assert.deepEqual([...new Set(statusOf(own, "/tsk/fetchproject.php"))], [200]);
    assert.deepEqual([...new Set(statusOf(own, "/vt/fetchServerAdIds.php"))], [503]);
    assert.deepEqual([...new Set(statusOf(own, "/consent/getconfig/pubvendors"))], [0]);
    // From another origin the browser lets the page read only answers that name its origin.
    const other = await browser.newPage();
    const cross = watch(other);
    await other.goto(`${base}?server=${o}&seed=1&autoplay=skilled&seconds=8&trace=console&fast=1`);
    await cross.until("the end of the run", ended(cross), 60_000);
    assert.deepEqual([...new Set(statusOf(cross, "/tsk/fetchproject.php"))], [200]);
    assert.deepEqual([...own.errors, ...cross.errors], []);
  } finally {
    await browser.close();
    answered.child.kill();
  }
});

test("a house-ad video plays in the page, and the frame times are reported while creatives decode", async (t) => {
  const served = await startProductServer("--web", webDir, "--ads", join(exe, "..", "sample-creatives"));
  const browser = await openBrowser();
  try {
    const page = browser.pages()[0] || (await browser.newPage());
    const seen = watch(page);
    const o = served.origin;
    // The main menu shows the promoted game's clip in its video card, decoded by the browser.
    await page.goto(`${o}/web/suds.html?server=${o}&trace=console`);
    const videoShown = () => kindOf(seen.trace, "house_ad").some((l) => l.view === "VIDEO" && l.event === "displayed");
    await seen.until("the video card", videoShown, 60_000);
    const screen = await page.waitForFunction(() => {
      const widgets = JSON.parse(Module.UTF8ToString(Module._suds_web_widgets()));
      return widgets.find((w) => /VideoScreen$/.test(w.path) && w.rect[2] > 0) || null;
    }, null, { timeout: 10_000 }).then((h) => h.jsonValue());
    const box = await page.locator("#canvas").boundingBox();
    const scale = box.width / (await page.evaluate(() => Module.canvas.width));
    const [x, y, w, h] = screen.rect;
    const clip = { x: box.x + x * scale + 2, y: box.y + y * scale + 2, width: w * scale - 4, height: h * scale - 4 };
    // The pixels under the card change as the clip plays (a ball moves, a bar fills).
    const shots = new Set();
    for (let i = 0; i < 6; ++i) {
      shots.add((await page.screenshot({ clip })).toString("base64"));
      await page.waitForTimeout(250);
    }
    writeFileSync(join(outDir, "video-card.png"), await page.screenshot({ clip }));
    assert.ok(shots.size >= 4, `the video card showed ${shots.size} different pictures in 6 looks`);
    const unplayable = kindOf(seen.trace, "log").filter((l) => /could not be played/.test(l.text));
    assert.deepEqual(unplayable, []);

    // Twenty seconds of autoplay in real time with the house ads (their pictures decoding on the
    // page's workers, the clip in the browser): the browser's frame-to-frame times (animation
    // frames) and the page's own time per frame, reported. The goal is 33 ms; the machine's load
    // moves these figures, so they are not asserted here.
    const run = watch(page);
    await page.goto(`${o}/web/suds.html?server=${o}&seed=1&autoplay=skilled&trace=console`);
    await run.until("the first frame", () => kindOf(run.trace, "first_frame").length > 0, 60_000);
    await page.evaluate(() => {
      window.sudsFrames = [];
      const tick = (now) => { window.sudsFrames.push(now); requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
    });
    // At least twenty seconds, and five after a house ad came on screen (the menu's cards, or the
    // level's end card when the bot left the menu before they had loaded).
    const started = Date.now();
    await run.until("a house ad on screen", () => kindOf(run.trace, "house_ad").some((l) => l.event === "displayed"),
      90_000);
    await page.waitForTimeout(Math.max(5_000, 20_000 - (Date.now() - started)));
    const [frames, own] = await page.evaluate(() =>
      [window.sudsFrames, JSON.parse(Module.UTF8ToString(Module._suds_web_frame_times()))]);
    const gaps = frames.slice(1).map((f, i) => f - frames[i]).sort((a, b) => a - b);
    t.diagnostic(`animation frames: ${gaps.length}, median ${gaps[gaps.length >> 1].toFixed(1)} ms, longest ` +
      `${gaps[gaps.length - 1].toFixed(1)} ms, ${gaps.filter((g) => g > 34).length} longer than two at 60 Hz`);
    t.diagnostic(`the page's own frame time: ${JSON.stringify(own)}`);
    assert.ok(own.frames > 100, "the page counted its frames");
    assert.deepEqual([...seen.errors, ...run.errors], []);
  } finally {
    await browser.close();
    served.child.kill();
  }
});

test("a house-ad clip the browser fails on, never starts, or never gets is passed over and the menu goes on", async () => {
  const cases = [
    { name: "a clip that is no video", fault: "garbage", why: /Video .* could not be played: the browser cannot play it/ },
    // A browser whose media pipeline never starts: the element takes no source, loads nothing and
    // reports nothing.
    { name: "a clip the browser never loads", why: /Video .* could not be played: .*no frame of it in 2 s/, noMedia: true },
    // Half the file, then nothing: the browser would wait for the rest for ever.
    { name: "a clip whose download stalls", fault: "stall", why: /Ads download Failed.*moved fewer than 1024 bytes a second for 1 s/ },
  ];
  for (const c of cases) {
    const faults = c.fault ? ["--fault", `/pelkoads/ads/17/video.mp4=${c.fault}`] : [];
    const served = await startProductServer("--web", webDir, "--ads", join(exe, "..", "sample-creatives"), ...faults);
    const browser = await openBrowser();
    try {
      const page = browser.pages()[0] || (await browser.newPage());
      if (c.noMedia)
        await page.addInitScript(() => {
          const src = Object.getOwnPropertyDescriptor(HTMLMediaElement.prototype, "src");
          Object.defineProperty(HTMLMediaElement.prototype, "src", { configurable: true, get: src.get, set() {} });
        });
      const seen = watch(page);
      const o = served.origin;
      await page.goto(`${o}/web/suds.html?server=${o}&trace=console&video-wait=2&download-stall=1`);
      const givenUp = () => kindOf(seen.trace, "log").filter((l) => c.why.test(l.text));
      await seen.until(`the give-up on ${c.name}`, () => givenUp().length > 0, 60_000);
      const frames = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._suds_web_frame_times())).frames);
      const framesAtGiveUp = await frames();
      await seen.until("the icon card", () => kindOf(seen.trace, "house_ad").some((l) => l.view === "ICON" &&
        l.event === "displayed"), 30_000);
      await page.waitForTimeout(1500);
      assert.equal(givenUp().length, 1, `${c.name}: ${JSON.stringify(givenUp())}`);
      assert.deepEqual(kindOf(seen.trace, "house_ad").filter((l) => l.view === "VIDEO"), [], c.name);
      assert.ok((await frames()) > framesAtGiveUp + 10, `${c.name}: the page goes on drawing`);
      assert.deepEqual(seen.errors, []);
    } finally {
      await browser.close();
      served.child.kill();
    }
  }
});

test("on a high-density touch screen the page is sharp, a tap turns the sound on and starts a level, and hiding the page pauses the game", async () => {
  // A phone-sized window: 400 × 720 CSS pixels, 800 × 1440 of the screen's own.
  const browser = await openBrowser({ hasTouch: true, deviceScaleFactor: 2, viewport: { width: 400, height: 720 } });
  try {
    const page = browser.pages()[0] || (await browser.newPage());
    const seen = watch(page);
    await page.goto(`${base}?trace=console`);
    const menuShown = () => kindOf(seen.trace, "dialog").some((l) => l.name === "MainMenu" && l.shown);
    await seen.until("the main menu", menuShown, 60_000);
    // The canvas has the screen's own pixels: twice its CSS size.
    const box = await page.locator("#canvas").boundingBox();
    assert.deepEqual(await page.evaluate(() => [Module.canvas.width, Module.canvas.height]),
      [2 * box.width, 2 * box.height]);
    // Browsers hold sound back until a gesture.
    const sound = () => page.evaluate(() => Module.SDL2.audioContext.state);
    assert.equal(await sound(), "suspended");
    // Where a widget is, from the page's own list of widgets on screen, and a touch (or a click)
    // on it.
    const scale = box.width / (await page.evaluate(() => Module.canvas.width));
    const tap = async (pattern, click = false) => {
      const widget = await page.waitForFunction((source) => {
        const widgets = JSON.parse(Module.UTF8ToString(Module._suds_web_widgets()));
        return widgets.find((w) => new RegExp(source, "i").test(w.path) && w.rect[2] > 0) || null;
      }, pattern, { timeout: 30_000 }).then((h) => h.jsonValue());
      // Ad and consent controls take a touch only after they have been on screen a moment.
      await page.waitForTimeout(700);
      const [x, y, w, h] = widget.rect;
      const at = [box.x + (x + w / 2) * scale, box.y + (y + h / 2) * scale];
      await (click ? page.mouse.click(...at) : page.touchscreen.tap(...at));
    };
    // A first start with no region service asks for consent: the privacy policy ticked, then Accept
    // (with the mouse, whose positions the page scales to the canvas's pixels).
    await tap("/ConsentPrivacyToggle$");
    await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", null, { timeout: 5_000 });
    await tap("/ConsentAcceptButton$", true);
    await seen.until("the consent dialogue to close",
      () => kindOf(seen.trace, "dialog").some((l) => /Consent/.test(l.name) && !l.shown), 30_000);
    await tap("/PlayButton$");
    // Play opens the level; the level starts with its first press (here the mouse's), as on the
    // desktop.
    const gameView = () => kindOf(seen.trace, "dialog").some((l) => l.name === "GamePlay" && l.shown);
    await seen.until("the level's view", gameView, 30_000);
    await page.waitForTimeout(500);
    await page.mouse.move(box.x + box.width / 2, box.y + box.height * 0.6);
    await page.mouse.down();
    await seen.until("the level's first press", () => kindOf(seen.trace, "level_start").length > 0, 30_000);
    await page.mouse.up();

    // The page hidden and shown again: the game's application pause, told to the ad SDK.
    const pauses = () => kindOf(seen.trace, "sdk").filter((l) => l.call === "SetPaused").map((l) => l.args.paused);
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await setHidden(true);
    await seen.until("the pause", () => pauses().length === 1, 10_000);
    await setHidden(false);
    await seen.until("the end of the pause", () => pauses().length === 2, 10_000);
    assert.deepEqual(pauses(), [true, false]);
    writeFileSync(join(outDir, "after-play.png"), await page.locator("#canvas").screenshot());
    assert.deepEqual(seen.errors, []);
  } finally {
    await browser.close();
  }
});
