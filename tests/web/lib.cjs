// What the page tests share: the browser, waiting on the page's test hook (window.puka), clicks
// and taps on the game's buttons, screenshots when asked for, and the bytes of a load.
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const { chromium } = require("playwright-core");

const url = process.env.PUKA_URL;
const executablePath = process.env.PUKA_CHROMIUM;
// Screenshots only when asked (make web-screens): the committed ones stay as they are.
const screens = process.env.PUKA_SCREENS || "";
const failedDir = path.join(__dirname, "..", "..", "build", "web-test");
const W = 1280, H = 720; // the game's logical size

async function launch(t, extraArgs = []) {
  if (!url || !executablePath) throw new Error("run through make test-web (PUKA_URL and PUKA_CHROMIUM)");
  // Root (CI) cannot use chromium's sandbox; everyone else keeps it.
  const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
  const browser = await chromium.launch({ executablePath, headless: true, args: args.concat(extraArgs) });
  t.after(() => browser.close());
  return browser;
}

// Errors the page reports, collected for the end of a test.
function watch(page, problems) {
  page.on("pageerror", (e) => problems.push(String(e)));
  page.on("console", (m) => m.type() === "error" && problems.push(m.text()));
}

// Waits until `probe` (run in the page) returns a value that is not null/false.
async function until(page, what, probe, arg, timeoutMs = 30000) {
  try {
    const handle = await page.waitForFunction(probe, arg, { timeout: timeoutMs, polling: 50 });
    return await handle.jsonValue();
  } catch (e) {
    const scene = await page.evaluate(() => window.puka && window.puka.scene()).catch(() => "?");
    throw new Error(`waited ${timeoutMs} ms for ${what} (scene ${scene})`);
  }
}

async function scene(page, name, timeoutMs) {
  await until(page, `the scene ${name}`, (n) => window.puka && window.puka.scene() === n, name, timeoutMs);
}

// The screen point (CSS pixels) of a point in the game's 1280x720.
async function toScreen(page, at) {
  const box = await page.locator("#canvas").boundingBox();
  return { x: box.x + (at.x * box.width) / W, y: box.y + (at.y * box.height) / H };
}

// Where the button the hook finds is (an operation, or CLASS.FIELD), in the game's pixels.
async function buttonAt(page, op, arg, timeoutMs) {
  return until(page, `the button ${op}`, ([o, a]) => window.puka.button(o, a), [op, arg], timeoutMs);
}

// Clicks, with the real mouse, the button the hook finds.
async function click(page, op, arg, timeoutMs) {
  const p = await toScreen(page, await buttonAt(page, op, arg, timeoutMs));
  await page.mouse.click(p.x, p.y);
}

// Taps it with a finger (the page needs a context with hasTouch).
async function tap(page, op, arg, timeoutMs) {
  const p = await toScreen(page, await buttonAt(page, op, arg, timeoutMs));
  await page.touchscreen.tap(p.x, p.y);
}

async function shot(page, name, whole = false) {
  if (!screens) return;
  fs.mkdirSync(screens, { recursive: true });
  const file = path.join(screens, name);
  if (whole) await page.screenshot({ path: file });
  else await page.locator("#canvas").screenshot({ path: file });
}

// Bytes that came over the network, per file, for one page load (CDP's encoded lengths).
async function countTransfer(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Network.enable");
  const requests = new Map(), files = {};
  cdp.on("Network.requestWillBeSent", (e) => requests.set(e.requestId, e.request.url));
  cdp.on("Network.loadingFinished", (e) => {
    const name = new URL(requests.get(e.requestId) || "x:/?").pathname.split("/").pop() || "index.html";
    files[name] = (files[name] || 0) + e.encodedDataLength;
  });
  return files;
}
const total = (files) => Object.values(files).reduce((a, b) => a + b, 0);
const mb = (n) => (n < 1e5 ? (n / 1e3).toFixed(1) + " kB" : (n / 1e6).toFixed(2) + " MB");

// Steps that build on each other: after the first failure the rest are skipped, not failed,
// and a screenshot of the page at the failure goes to build/web-test/.
function steps(t, page, label) {
  let broken = false;
  return (name, body) =>
    t.test(name, async (s) => {
      if (broken) return s.skip("an earlier step failed");
      try {
        await body();
      } catch (e) {
        broken = true;
        fs.mkdirSync(failedDir, { recursive: true });
        await page.screenshot({ path: path.join(failedDir, `failed-${label}.png`) }).catch(() => {});
        throw e;
      }
    });
}

// A new profile to the menu: consent, start, the daily calendar closed.
async function toMenu(page) {
  await scene(page, "Intro", 20000);
  await click(page, "privacyYes", undefined, 15000);
  await click(page, "startGame", undefined, 15000);
  await scene(page, "Menu", 20000);
  await click(page, "DailyRewardsInterface.buttonCloseWindow", undefined, 15000);
  await until(page, "the calendar to close", () => window.puka.shown("DailyRewardsInterface.buttonCloseWindow") !== true);
  await until(page, "the menu's loading panel to hide", () => window.puka.shown("MenuController.Ploading") === false);
}

// Frames per second the game's loop runs at over `ms` of real time.
async function frameRate(page, ms = 3000) {
  const a = await page.evaluate(() => [window.puka.frames(), performance.now()]);
  await page.waitForTimeout(ms);
  const b = await page.evaluate(() => [window.puka.frames(), performance.now()]);
  return ((b[0] - a[0]) * 1000) / (b[1] - a[1]);
}

// The figures a test measured, for the README (build/web-test/figures.txt).
function figure(line) {
  console.log("web figures: " + line);
  if (process.env.PUKA_FIGURES) fs.appendFileSync(process.env.PUKA_FIGURES, line + "\n");
}

module.exports = {
  url, W, H, launch, watch, until, scene, toScreen, buttonAt, click, tap, shot, countTransfer, total, mb, steps,
  toMenu, frameRate, figure,
};
