// make test-web: the browser build played in Debian's chromium, headless, through playwright-core
// (tools/web/test.sh serves build/web on a loopback port and runs this with node --test).
// A player's first session: splash, consent, the daily calendar closed, the tutorial run with
// its jump lesson taken with Space and its other lessons through their buttons, back to the
// menu; then the page is reloaded and the profile must have survived. What the game shows is
// read through the page's test hook (window.puka), never from pixels.
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { chromium } = require("playwright-core");

const url = process.env.PUKA_URL;
const executablePath = process.env.PUKA_CHROMIUM;
const screens = process.env.PUKA_SCREENS || path.join(__dirname, "..", "..", "docs", "screens");
const figuresFile = process.env.PUKA_FIGURES;
const failedShot = path.join(__dirname, "..", "..", "build", "web-test", "failed.png");
const W = 1280, H = 720; // the game's logical size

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

// Clicks, with the real mouse, the button the hook finds (an operation, or CLASS.FIELD).
async function click(page, op, arg, timeoutMs) {
  const at = await until(page, `the button ${op}`, ([o, a]) => window.puka.button(o, a), [op, arg], timeoutMs);
  const box = await page.locator("#canvas").boundingBox();
  await page.mouse.click(box.x + (at.x * box.width) / W, box.y + (at.y * box.height) / H);
}

async function scene(page, name, timeoutMs) {
  await until(page, `the scene ${name}`, (n) => window.puka && window.puka.scene() === n, name, timeoutMs);
}

async function shot(page, name) {
  fs.mkdirSync(screens, { recursive: true });
  await page.locator("#canvas").screenshot({ path: path.join(screens, name) });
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

test("a first session in the browser survives a reload", async (t) => {
  assert.ok(url && executablePath, "run through make test-web (PUKA_URL and PUKA_CHROMIUM)");
  // Root (CI) cannot use chromium's sandbox; everyone else keeps it.
  const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
  const browser = await chromium.launch({ executablePath, headless: true, args });
  t.after(() => browser.close());
  const context = await browser.newContext({ viewport: { width: W, height: H } });
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));
  page.on("console", (m) => m.type() === "error" && problems.push(m.text()));
  const firstLoad = await countTransfer(page);
  const figures = {};
  let before = {};
  // The steps build on each other: after the first failure the rest are skipped, not failed.
  let broken = false;
  const step = (name, body) =>
    t.test(name, async (s) => {
      if (broken) return s.skip("an earlier step failed");
      try {
        await body();
      } catch (e) {
        broken = true;
        await page.screenshot({ path: failedShot }).catch(() => {});
        throw e;
      }
    });

  await step("the page starts with the splash", async () => {
    await page.goto(url);
    await scene(page, "Intro", 20000);
    figures.firstFrameMs = await until(page, "the first frame", () => window.puka.firstFrameMs());
    await page.waitForTimeout(500);
    await shot(page, "web-intro.png");
  });

  await step("consent and start lead to the menu", async () => {
    await click(page, "privacyYes", undefined, 15000);
    await click(page, "startGame", undefined, 15000);
    await scene(page, "Menu", 20000);
  });

  await step("the daily calendar closes", async () => {
    await click(page, "DailyRewardsInterface.buttonCloseWindow", undefined, 15000);
    await until(page, "the calendar to close", () => window.puka.shown("DailyRewardsInterface.buttonCloseWindow") !== true);
    await until(page, "the menu's loading panel to hide", () => window.puka.shown("MenuController.Ploading") === false);
    await page.waitForTimeout(500);
    await shot(page, "web-menu.png");
  });

  await step("the tutorial's jump lesson is passed with Space", async () => {
    await click(page, "playEndless", undefined, 10000);
    await scene(page, "Gameplay", 20000);
    await click(page, "startGame", undefined, 20000);
    await until(page, "the jump lesson", () => window.puka.shown("GameManager.StepTutor[0]") === true, undefined, 40000);
    await shot(page, "web-run.png");
    await page.keyboard.press("Space");
    await until(page, "the jump lesson to end", () => window.puka.shown("GameManager.StepTutor[0]") === false, undefined, 10000);
  });

  await step("the other lessons and the tutorial's reward", async () => {
    // Each lesson stops the cat and shows its card; its skill button lets it run on.
    const lessons = [["btnShield", 1], ["btnGuns", 2], ["btnSupport", 3], ["btnMagnet", 4]];
    for (const [skill, card] of lessons) {
      const field = `GameManager.StepTutor[${card}]`;
      await until(page, `the ${skill} lesson`, (f) => window.puka.shown(f) === true, field, 40000);
      await click(page, skill, undefined, 5000);
      await until(page, `the ${skill} lesson to end`, (f) => window.puka.shown(f) === false, field, 10000);
    }
    await click(page, "HomeOver", undefined, 60000);
    await scene(page, "Menu", 20000);
    for (const key of ["Mtutorial", "Mcoin", "Mdiamond", "Menergy", "Mheart"])
      before[key] = await page.evaluate((k) => window.puka.pref(k), key);
    assert.equal(before.Mtutorial, "1", "the finished tutorial is stored");
  });

  await step("after a reload the profile is the same", async () => {
    await until(page, "the profile to reach IndexedDB", () => window.puka.saved(), undefined, 10000);
    figures.firstLoad = total(firstLoad);
    figures.files = { ...firstLoad };
    const reload = await countTransfer(page);
    await page.reload();
    await scene(page, "Intro", 20000);
    for (const key of Object.keys(before))
      assert.equal(await page.evaluate((k) => window.puka.pref(k), key), before[key], `${key} after the reload`);
    // Consent was given once: the reloaded game goes straight to its start button.
    await click(page, "startGame", undefined, 15000);
    assert.equal(await page.evaluate(() => window.puka.button("privacyYes")), null, "consent is not asked again");
    await scene(page, "Menu", 20000);
    figures.reload = total(reload);
    // The packed assets come from the browser's cache database, not the network, the second time.
    assert.ok(!("index.data" in reload), "index.data fetched again on reload: " + JSON.stringify(reload));
  });

  assert.deepEqual(problems, [], "errors in the page");
  const lines = [
    `first frame: ${Math.round(figures.firstFrameMs)} ms after the start of the page load`,
    `first load: ${mb(figures.firstLoad)} transferred (${Object.entries(figures.files)
      .map(([f, n]) => `${f} ${mb(n)}`)
      .join(", ")})`,
    `reload: ${mb(figures.reload)} transferred`,
  ];
  console.log(lines.map((l) => "web figures: " + l).join("\n"));
  if (figuresFile) fs.writeFileSync(figuresFile, lines.join("\n") + "\n");
});
