// make test-web: the browser build played in Debian's chromium, headless, through playwright-core
// (tools/web/test.sh serves build/web on a loopback port and runs this with node --test).
// A player's first session: splash, consent, the daily calendar closed, the tutorial run with
// its jump lesson taken with Space and its other lessons through their buttons, back to the
// menu; then the page is reloaded and the profile must have survived. What the game shows is
// read through the page's test hook (window.puka), never from pixels.
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const { url, W, H, launch, watch, until, scene, click, shot, countTransfer, total, mb, steps, figure } = require("./lib.cjs");

test("a first session in the browser survives a reload", async (t) => {
  const browser = await launch(t);
  const context = await browser.newContext({ viewport: { width: W, height: H } });
  const page = await context.newPage();
  const problems = [];
  watch(page, problems);
  const firstLoad = await countTransfer(page);
  const figures = {};
  let before = {};
  const step = steps(t, page, "first-session");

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
  figure(`first frame: ${Math.round(figures.firstFrameMs)} ms after the start of the page load`);
  figure(`first load: ${mb(figures.firstLoad)} transferred (${Object.entries(figures.files)
    .map(([f, n]) => `${f} ${mb(n)}`)
    .join(", ")})`);
  figure(`reload: ${mb(figures.reload)} transferred`);
});
