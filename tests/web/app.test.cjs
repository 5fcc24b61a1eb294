// make test-web: the page as an installed app. Its install manifest and icons; the service
// worker that keeps its files, so a reload with no network starts and reaches the menu, and a
// new build replaces the old files; and one tab at a time on one profile, with the browser's
// Web Locks and with the lease the page falls back to without them.
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const zlib = require("node:zlib");
const os = require("node:os");
const path = require("node:path");
const { spawn } = require("node:child_process");
const { url, W, H, launch, watch, until, scene, click, toMenu, steps } = require("./lib.cjs");

const root = path.join(__dirname, "..", "..");

// A server of its own on a copy of the page, which the test may change as a new build would.
async function ownServer(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "puka-page-"));
  fs.cpSync(path.join(root, "build", "web"), dir, { recursive: true });
  const server = spawn("python3", [path.join(root, "tools", "web", "serve.py"), dir, "0"], { stdio: ["ignore", "pipe", "inherit"] });
  t.after(() => {
    server.kill();
    fs.rmSync(dir, { recursive: true, force: true });
  });
  const address = await new Promise((resolve, reject) => {
    let out = "";
    server.stdout.on("data", (d) => {
      out += d;
      if (out.includes("\n")) resolve(out.split("\n")[0].trim());
    });
    server.on("exit", () => reject(new Error("the page's server did not start")));
  });
  return { dir, address };
}

test("the page installs and starts with no network", async (t) => {
  const { dir, address } = await ownServer(t);
  const browser = await launch(t);
  const context = await browser.newContext({ viewport: { width: W, height: H } });
  const page = await context.newPage();
  const problems = [];
  watch(page, problems);
  const step = steps(t, page, "offline");

  await step("the server sends the compressed files to a browser that takes them", async () => {
    const get = (name, headers) =>
      new Promise((resolve, reject) =>
        http
          .get(new URL(name, address), { headers }, (res) => {
            const parts = [];
            res.on("data", (d) => parts.push(d));
            res.on("end", () => resolve({ headers: res.headers, body: Buffer.concat(parts) }));
          })
          .on("error", reject)
      );
    for (const name of ["index.wasm", "index.data", "index.js", ""]) {
      const file = fs.readFileSync(path.join(dir, name || "index.html"));
      const packed = await get(name, { "Accept-Encoding": "gzip, deflate, br" });
      assert.equal(packed.headers["content-encoding"], "gzip", `${name || "/"} compressed`);
      assert.match(packed.headers.vary || "", /Accept-Encoding/);
      assert.ok(packed.body.length < file.length, `${name || "/"} smaller compressed`);
      assert.ok(zlib.gunzipSync(packed.body).equals(file), `${name || "/"} the same file`);
      const plain = await get(name, {});
      assert.equal(plain.headers["content-encoding"], undefined, `${name || "/"} as it is to a browser that asks for that`);
      assert.ok(plain.body.equals(file));
    }
    assert.equal((await get("index.wasm", { "Accept-Encoding": "gzip" })).headers["content-type"], "application/wasm");
  });

  await step("the install manifest names the game, its icons and how it shows", async () => {
    await page.goto(address);
    // The loading bar ends at the whole of the code and the packed assets.
    await scene(page, "Intro", 20000);
    const bytes = await page.evaluate(() => document.getElementById("loading-bytes").textContent);
    const mb = (n) => (n / 1e6).toFixed(1);
    const whole = mb(fs.statSync(path.join(dir, "index.wasm")).size + fs.statSync(path.join(dir, "index.data")).size);
    assert.equal(bytes, `${whole} of ${whole} MB`, "the loading bar's bytes");
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const answer = await fetch(link.href);
      return { type: answer.headers.get("Content-Type"), body: await answer.json(), base: link.href };
    });
    assert.match(manifest.type, /manifest\+json/);
    const m = manifest.body;
    assert.equal(m.name, "Puka");
    assert.equal(m.display, "fullscreen");
    assert.equal(m.orientation, "landscape");
    assert.ok(m.theme_color && m.background_color, "theme colours");
    const icons = await page.evaluate(
      async ([list, base]) =>
        Promise.all(
          list.map(
            (icon) =>
              new Promise((resolve) => {
                const img = new Image();
                img.onload = () => resolve({ ...icon, w: img.naturalWidth, h: img.naturalHeight });
                img.onerror = () => resolve({ ...icon, w: 0, h: 0 });
                img.src = new URL(icon.src, base).href;
              })
          )
        ),
      [m.icons, manifest.base]
    );
    for (const [size, purpose] of [[192, "any"], [512, "any"], [512, "maskable"]]) {
      const icon = icons.find((i) => i.sizes === `${size}x${size}` && i.purpose === purpose);
      assert.ok(icon, `a ${purpose} icon of ${size} px`);
      assert.deepEqual([icon.w, icon.h], [size, size], `${icon.src} is ${size}x${size}`);
    }
    const favicon = await page.evaluate(async () => {
      const answer = await fetch(document.querySelector('link[rel="icon"]').href);
      return { ok: answer.ok, type: answer.headers.get("Content-Type") };
    });
    assert.ok(favicon.ok && /^image\//.test(favicon.type), "a real favicon: " + JSON.stringify(favicon));
  });

  await step("the first start keeps every file of the page", async () => {
    await toMenu(page);
    await until(page, "the service worker to take the page", () => !!navigator.serviceWorker.controller, undefined, 20000);
    const kept = await until(page, "the page's files in the cache", async () => {
      const names = await caches.keys();
      if (names.length !== 1) return null;
      const cache = await caches.open(names[0]);
      const files = (await cache.keys()).map((r) => new URL(r.url).pathname.split("/").pop());
      return files.includes("index.data") && files.includes("index.wasm") ? { name: names[0], files } : null;
    });
    assert.match(kept.name, /^puka-[0-9a-f]{16}$/);
    for (const f of ["index.html", "index.js", "index.wasm", "index.data", "manifest.webmanifest", "icon-192.png"])
      assert.ok(kept.files.includes(f), `${f} is kept`);
    await until(page, "the profile to reach IndexedDB", () => window.puka.saved(), undefined, 10000);
  });

  await step("a new build replaces the old files", async () => {
    const before = await page.evaluate(() => caches.keys());
    // A build with other files: another version in the worker, another page.
    const worker = path.join(dir, "sw.js");
    const text = fs.readFileSync(worker, "utf8").replace(/const VERSION = "[^"]*"/, 'const VERSION = "0123456789abcdef"');
    fs.writeFileSync(worker, text);
    fs.rmSync(worker + ".gz", { force: true });
    const index = path.join(dir, "index.html");
    fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace("<title>", '<meta name="puka-build" content="next"><title>'));
    fs.rmSync(index + ".gz", { force: true });
    // The check for a new build the page makes at its start, made now (under playwright a check
    // from a page the old worker served stayed pending).
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    const after = await until(page, "the new build's cache alone", async () => {
      const names = await caches.keys();
      if (names.length !== 1 || names[0] !== "puka-0123456789abcdef") return null;
      const page = await (await caches.open(names[0])).match("index.html");
      if (!page || !(await page.text()).includes("puka-build")) return null;
      // Done once the new worker has finished taking over (it removes the old files first).
      const r = await navigator.serviceWorker.getRegistration();
      return r.active && r.active.state === "activated" && !r.installing && !r.waiting ? names : null;
    });
    assert.notDeepEqual(after, before);
  });

  await step("with no network a reload starts the game and reaches the menu", async () => {
    await context.setOffline(true);
    await page.reload();
    await scene(page, "Intro", 20000);
    await click(page, "startGame", undefined, 15000);
    await scene(page, "Menu", 20000);
    await context.setOffline(false);
  });

  assert.deepEqual(problems.filter((p) => !/ERR_INTERNET_DISCONNECTED|Failed to fetch|net::ERR/.test(p)), [], "errors in the page");
});

// Each tab's state as the page shows it.
const tabState = (page) =>
  page.evaluate(() => ({
    tab: Module.pukaPage.tab,
    note: document.getElementById("tab").hidden ? "" : document.getElementById("tab-text").textContent,
    frames: window.puka.frames(),
  }));

for (const mode of ["Web Locks", "the lease without Web Locks"]) {
  test(`one tab plays the profile at a time (${mode})`, async (t) => {
    const browser = await launch(t);
    const context = await browser.newContext({ viewport: { width: W, height: H } });
    if (mode !== "Web Locks")
      await context.addInitScript(() => Object.defineProperty(Navigator.prototype, "locks", { get: () => undefined }));
    const first = await context.newPage();
    const problems = [];
    watch(first, problems);
    const step = steps(t, first, "tabs-" + (mode === "Web Locks" ? "locks" : "lease"));
    let second;

    await step("the first tab plays and changes the profile", async () => {
      await first.goto(url);
      await toMenu(first);
      // A change the second tab must find: the sound switched off.
      await click(first, "audioSettings");
      await until(first, "the sound setting stored", () => window.puka.pref("SOUND") === "1");
    });

    await step("a second tab finds the profile in use and does not start", async () => {
      second = await context.newPage();
      watch(second, problems);
      await second.goto(url);
      await until(second, "the in-use note", () => Module.pukaPage && Module.pukaPage.tab === "in use", undefined, 20000);
      const s = await tabState(second);
      assert.match(s.note, /open in another tab/);
      await second.waitForTimeout(1500);
      assert.equal(await second.evaluate(() => window.puka.scene()), null, "the second tab's game has not started");
      assert.equal((await tabState(first)).tab, "playing");
    });

    await step("playing there stops the first tab, which says why, and keeps its progress", async () => {
      await second.click("#tab-take");
      await scene(second, "Intro", 20000);
      assert.equal(await second.evaluate(() => window.puka.pref("SOUND")), "1", "the first tab's last change is read");
      const a = await until(first, "the first tab to stop", () => Module.pukaPage.tab === "taken over" || null);
      assert.ok(a);
      const stopped = await tabState(first);
      assert.match(stopped.note, /another tab/);
      await first.waitForTimeout(500);
      assert.equal((await tabState(first)).frames, stopped.frames, "no frame runs in the stopped tab");
    });

    await step("the first tab takes it back", async () => {
      await first.bringToFront();
      await first.click("#tab-take");
      await scene(first, "Intro", 20000);
      await until(second, "the second tab to stop", () => Module.pukaPage.tab === "taken over" || null);
      await click(first, "startGame", undefined, 15000);
      await scene(first, "Menu", 20000);
    });

    await step("a tab waiting on the profile plays by itself once the other closes", async () => {
      const third = await context.newPage();
      watch(third, problems);
      await third.goto(url);
      await until(third, "the in-use note", () => Module.pukaPage && Module.pukaPage.tab === "in use", undefined, 20000);
      await first.close();
      await third.bringToFront();
      await scene(third, "Intro", 20000);
      assert.equal((await tabState(third)).note, "", "the note is gone");
    });

    assert.deepEqual(problems, [], "errors in the pages");
  });
}
