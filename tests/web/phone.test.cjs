// make test-web: the page on a phone and on a demanding screen. A touch session at 844x390
// (a 390x844 phone held sideways): one tap one press, every menu panel reachable with touch
// targets of at least 44 CSS pixels, a run played with taps; the phone held upright; the sound
// started by the first tap and the page's sound switch used before anything else; the canvas's
// backing store capped at a device pixel ratio of 2; and clicks at 120 animation frames a
// second, every one acting.
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const { url, W, H, launch, watch, until, scene, click, tap, toScreen, buttonAt, shot, steps, toMenu, frameRate, figure } =
  require("./lib.cjs");

const PHONE = { width: 844, height: 390 }; // CSS pixels of a 390x844 phone in landscape
const phone = (size = PHONE) => ({ viewport: size, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
const MIN_TARGET = 44; // CSS pixels

// The shown buttons whose touch target is smaller than MIN_TARGET CSS pixels either way.
async function smallTargets(page) {
  const box = await page.locator("#canvas").boundingBox();
  const k = box.width / W;
  const list = await page.evaluate(() => window.puka.buttons());
  return list
    .filter((b) => b.w * k < MIN_TARGET - 0.5 || b.h * k < MIN_TARGET - 0.5)
    .map((b) => `${b.name} (${b.op}) ${Math.round(b.w * k)}x${Math.round(b.h * k)}`);
}

// Taps a button near the edge of its touch target, beyond its drawn rectangle where that is
// smaller: a finger that lands a little off still presses it.
async function tapNearEdge(page, op) {
  await buttonAt(page, op, undefined, 10000);
  const b = await page.evaluate((o) => window.puka.buttons().find((x) => x.op === o), op);
  assert.ok(b, `${op} has a touch target`);
  const p = await toScreen(page, { x: b.x + 3, y: b.y + b.h / 2 });
  await page.touchscreen.tap(p.x, p.y);
}

const sound = (page) => page.evaluate(() => window.puka.pref("SOUND"));

test("a touch session on a phone held sideways", async (t) => {
  const browser = await launch(t);
  const context = await browser.newContext(phone());
  const page = await context.newPage();
  const problems = [];
  watch(page, problems);
  const step = steps(t, page, "touch");

  await step("consent and start with taps", async () => {
    await page.goto(url);
    await scene(page, "Intro", 20000);
    await tap(page, "privacyYes", undefined, 15000);
    await tap(page, "startGame", undefined, 15000);
    await scene(page, "Menu", 20000);
    await tap(page, "DailyRewardsInterface.buttonCloseWindow", undefined, 15000);
    await until(page, "the calendar to close", () => window.puka.shown("DailyRewardsInterface.buttonCloseWindow") !== true);
    await until(page, "the menu's loading panel to hide", () => window.puka.shown("MenuController.Ploading") === false);
  });

  await step("one tap presses once", async () => {
    // The sound button flips a stored flag: a tap counted twice would leave it as it was.
    const before = await sound(page);
    for (const expected of [before === "1" ? "0" : "1", before === "1" ? "1" : "0"]) {
      await tap(page, "audioSettings");
      await until(page, `SOUND ${expected}`, (v) => window.puka.pref("SOUND") === v, expected, 5000);
      await page.waitForTimeout(300);
      assert.equal(await sound(page), expected, "one tap, one press");
    }
  });

  await step("every panel opens and closes with taps, its touch targets at least 44 CSS pixels", async () => {
    assert.deepEqual(await smallTargets(page), [], "the menu's small touch targets");
    const panels = [
      ["PinventoryShow", "PinventoryHide"],
      ["PskinShow", "PskinHide"],
      ["PshopShow", "PshopHide"],
      ["PluckyboxShow", "PluckyboxHide"],
      ["PluckyspinShow", "PluckyspinHide"],
      ["PquestShow", "PquestHide"],
      ["PsettingShow", "PsettingHide", [["PLanguageShow", "PLanguageHide"], ["PcreditShow", "PcreditHide"], ["PredeemShow", "PredeemHide"]]],
      ["PexitGameShow", "PexitGameHide"],
    ];
    const visit = async ([show, hide, inner]) => {
      await tap(page, show, undefined, 10000);
      await buttonAt(page, hide, undefined, 10000);
      await page.waitForTimeout(400); // the panel's opening tween
      assert.deepEqual(await smallTargets(page), [], `small touch targets in ${show}`);
      for (const p of inner || []) await visit(p);
      await tapNearEdge(page, hide);
      await buttonAt(page, show, undefined, 10000);
    };
    for (const p of panels) await visit(p);
  });

  await step("a run played with taps", async () => {
    await tap(page, "playEndless", undefined, 10000);
    await scene(page, "Gameplay", 20000);
    await tap(page, "startGame", undefined, 20000);
    await until(page, "the jump lesson", () => window.puka.shown("GameManager.StepTutor[0]") === true, undefined, 40000);
    await page.waitForTimeout(300);
    await shot(page, "web-phone-run.png", true);
    assert.deepEqual(await smallTargets(page), [], "small touch targets in the run");
    await tap(page, "Jump", undefined, 5000);
    await until(page, "the jump lesson to end", () => window.puka.shown("GameManager.StepTutor[0]") === false, undefined, 10000);
    const lessons = [["btnShield", 1], ["btnGuns", 2], ["btnSupport", 3], ["btnMagnet", 4]];
    for (const [skill, card] of lessons) {
      const field = `GameManager.StepTutor[${card}]`;
      await until(page, `the ${skill} lesson`, (f) => window.puka.shown(f) === true, field, 40000);
      await tap(page, skill, undefined, 5000);
      await until(page, `the ${skill} lesson to end`, (f) => window.puka.shown(f) === false, field, 10000);
    }
    await tap(page, "HomeOver", undefined, 60000);
    await scene(page, "Menu", 20000);
    assert.equal(await page.evaluate(() => window.puka.pref("Mtutorial")), "1", "the tutorial run is done");
  });

  await step("no scrolling, zooming or selecting on a double tap", async () => {
    const style = await page.evaluate(() => {
      const s = getComputedStyle(document.body);
      return { touch: s.touchAction, select: s.userSelect || s.webkitUserSelect };
    });
    assert.deepEqual(style, { touch: "none", select: "none" });
    const box = await page.locator("#canvas").boundingBox();
    for (const [x, y] of [[4, 4], [box.x + box.width / 2, box.y + box.height / 2]]) {
      await page.touchscreen.tap(x, y);
      await page.touchscreen.tap(x, y);
    }
    await page.waitForTimeout(300);
    const after = await page.evaluate(() => ({
      scale: window.visualViewport.scale,
      scroll: [window.scrollX, window.scrollY],
      selected: String(document.getSelection()),
    }));
    assert.deepEqual(after, { scale: 1, scroll: [0, 0], selected: "" });
    figure(`frame rate on a phone (844x390 at a pixel ratio of 3): ${(await frameRate(page)).toFixed(0)} per second in the menu`);
  });

  assert.deepEqual(problems, [], "errors in the page");
});

test("a phone held upright asks to be turned, and the game waits", async (t) => {
  const browser = await launch(t);
  const context = await browser.newContext(phone({ width: 390, height: 844 }));
  const page = await context.newPage();
  const problems = [];
  watch(page, problems);
  const step = steps(t, page, "upright");
  const shown = () =>
    page.evaluate(() => ({
      turn: getComputedStyle(document.getElementById("turn")).display !== "none",
      canvas: getComputedStyle(document.getElementById("canvas")).visibility !== "hidden",
      away: Module.pukaPage.isAway(),
    }));

  await step("upright: the turn-your-phone screen, the game waiting", async () => {
    await page.goto(url);
    await scene(page, "Intro", 20000);
    await page.waitForTimeout(4000); // the splash would have led to the consent by now
    assert.deepEqual(await shown(), { turn: true, canvas: false, away: true });
    assert.equal(await page.evaluate(() => window.puka.suspended()), true, "the game waits");
    await shot(page, "web-phone-portrait.png", true);
  });

  await step("turned sideways: the game goes on", async () => {
    await page.setViewportSize(PHONE);
    await until(page, "the game to go on", () => !Module.pukaPage.isAway(), undefined, 5000);
    assert.deepEqual(await shown(), { turn: false, canvas: true, away: false });
    assert.equal(await page.evaluate(() => window.puka.suspended()), false, "the game goes on");
    await tap(page, "privacyYes", undefined, 15000);
    await buttonAt(page, "startGame", undefined, 15000);
  });

  assert.deepEqual(problems, [], "errors in the page");
});

test("the sound: started by the first tap, switched off before anything else", async (t) => {
  // As on a phone: no sound until the page itself has had a gesture (the test's navigation
  // would count as one for the whole site under the usual policy).
  const browser = await launch(t, ["--autoplay-policy=document-user-activation-required"]);

  await t.test("a first tap on the game starts the sound", async () => {
    // Watched through the page's console alone: anything the test evaluates in the page counts
    // as a gesture of its own.
    const page = await (await browser.newContext(phone())).newPage();
    const said = [];
    page.on("console", (m) => m.text().startsWith("puka: ") && said.push(m.text()));
    const heard = (text) =>
      new Promise((resolve, reject) => {
        const check = setInterval(() => said.some((s) => s.includes(text)) && (clearInterval(check), resolve()), 50);
        setTimeout(() => (clearInterval(check), reject(new Error(`the page never said "${text}": ${said.join("; ")}`))), 20000);
      });
    await page.goto(url);
    await heard("the sound starts at the first tap");
    await page.waitForTimeout(1500); // the splash is drawn by now
    await page.touchscreen.tap(PHONE.width / 2, PHONE.height / 2); // the canvas's middle
    await heard("sound running");
  });

  await t.test("the page's sound switch, the first thing pressed, silences the game", async () => {
    const page = await (await browser.newContext(phone())).newPage();
    await page.goto(url);
    await until(page, "the sound switch", () => !!document.getElementById("sound"), undefined, 5000);
    await page.tap("#sound");
    assert.equal(await page.evaluate(() => Module.pukaPage.soundSwitchOff()), true, "the switch shows the sound off");
    await scene(page, "Intro", 20000);
    await until(page, "the game's sound setting off", () => window.puka.pref("SOUND") === "1", undefined, 5000);
    // And on again from the page, as the game's own button would.
    await page.tap("#sound");
    await until(page, "the game's sound setting on", () => window.puka.pref("SOUND") === "0", undefined, 5000);
    assert.equal(await page.evaluate(() => Module.pukaPage.soundSwitchOff()), false);
  });
});

test("a high-DPI screen gets a capped backing store", async (t) => {
  const browser = await launch(t);
  const cases = [
    { name: "1280x720 at 1", viewport: { width: 1280, height: 720 }, dpr: 1, width: 1280 },
    { name: "1280x720 at 2", viewport: { width: 1280, height: 720 }, dpr: 2, width: 1920 },
    { name: "1920x1080 at 2", viewport: { width: 1920, height: 1080 }, dpr: 2, width: 1920 },
  ];
  for (const c of cases)
    await t.test(c.name, async () => {
      const context = await browser.newContext({ viewport: c.viewport, deviceScaleFactor: c.dpr });
      const page = await context.newPage();
      await page.goto(url);
      await scene(page, "Intro", 20000);
      const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      assert.deepEqual(canvas, [c.width, Math.round((c.width * 9) / 16)], "the backing store");
      await click(page, "privacyYes", undefined, 15000);
      await click(page, "startGame", undefined, 15000);
      await scene(page, "Menu", 20000);
      await page.waitForTimeout(1500);
      figure(`frame rate at ${c.name}: ${(await frameRate(page)).toFixed(0)} per second in the menu (backing store ${canvas.join("x")})`);
      await context.close();
    });
});

test("clicks at 120 animation frames a second all act", async (t) => {
  const browser = await launch(t);
  // A small window, so that drawing in software stays well within a display frame.
  const context = await browser.newContext({ viewport: { width: 320, height: 180 } });
  // A 120 Hz display: the page's animation frames come twice as often as the game's, so every
  // other pass of the game's loop has no game frame due, and a click may arrive in it.
  await context.addInitScript(() => {
    window.requestAnimationFrame = (cb) => setTimeout(() => cb(performance.now()), 1000 / 120);
  });
  const page = await context.newPage();
  await page.goto(url);
  await toMenu(page);
  const rate = await frameRate(page, 2000);
  figure(`animation frames with the 120 Hz display: ${rate.toFixed(0)} a second`);
  let flips = 0;
  const clicks = 12;
  for (let i = 0; i < clicks; i++) {
    const before = await sound(page);
    await click(page, "audioSettings");
    await page.waitForTimeout(150);
    if ((await sound(page)) !== before) flips++;
  }
  assert.equal(flips, clicks, "every click pressed the sound button");
});
