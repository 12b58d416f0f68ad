// Plays the browser build in headless Chromium through the page's real mouse events: through the
// menu into level 1, taps its cars until the level is won, checks the win panel, then reloads and
// checks that local storage kept the progress; a finger tap works on the menu and a hidden tab
// pauses the game.
// Usage: node play.test.js WEB_DIR [ARTEFACT_DIR]    (chromium from PATH or $CHROMIUM)
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { chromium } = require("playwright-core");
const { serve } = require("./serve.js");
const { findChromium, chromiumArgs, sleep, state, waitFor } = require("./browser.js");

const webDir = path.resolve(process.argv[2] || path.join(__dirname, "../../build/web"));
const artefacts = path.resolve(process.argv[3] || path.join(os.tmpdir(), "zorvane-web-test"));

// Saved "Level no" in the game's state (0 before the game has saved it).
const levelNo = (s) => s.prefs["Level no"] ?? 0;
// The buttons a tap reaches now, and the cars on screen.
const clickable = (s) => s.buttons.filter((b) => b.clickable);
const onScreen = (s) => s.cars.filter((c) => c.x !== null);

// A click where the game says the thing is, in canvas pixels, through the page's mouse.
async function clickCanvas(page, x, y) {
  const p = await page.evaluate(([cx, cy]) => window.zorvane.toPage(cx, cy), [x, y]);
  await page.mouse.click(p.x, p.y);
}

// Menu, level map, confirmation, then the start hint: whichever is offered next, as a player
// would, until level 1 is on screen with nothing over it.
const route = ["PlayButton", "LevelButton 1", "Play", "StartGame"];
const offered = (s) => route.map((n) => clickable(s).find((b) => b.name === n)).find(Boolean);

async function intoLevelOne(page) {
  const ready = (s) => !offered(s) && onScreen(s).length > 0 && s.levelManager && s.isTouch;
  let clicked = 0;
  for (let round = 0; round < 40 && clicked < 8; round++) {
    const s = await state(page);
    const next = offered(s);
    if (!next) {
      if (clicked > 0 && ready(s)) return s;
      await sleep(500);  // still loading, or a panel on its way in
      continue;
    }
    console.log(`clicking ${next.name}`);
    await clickCanvas(page, next.x, next.y);
    clicked++;
    await sleep(1500);
  }
  return waitFor(page, "level 1 to take taps", ready, 10);
}

async function main() {
  fs.mkdirSync(artefacts, { recursive: true });
  const server = await serve(webDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const userData = fs.mkdtempSync(path.join(os.tmpdir(), "zorvane-chromium-"));
  const context = await chromium.launchPersistentContext(userData, {
    executablePath: findChromium(), headless: true, args: chromiumArgs, viewport: { width: 540, height: 960 }, hasTouch: true,
  });
  const errors = [];
  try {
    const page = context.pages()[0] || (await context.newPage());
    page.on("pageerror", (e) => errors.push(String(e)));
    const logged = [];
    page.on("console", (m) => {
      logged.push(m.text());
      if (m.type() === "error") errors.push(`${m.text()} (${m.location().url})`);
    });
    page.on("response", (r) => { if (r.status() >= 400) errors.push(`${r.status()} ${r.url()}`); });
    await page.goto(url);
    await page.waitForFunction(() => window.zorvane && window.zorvane.state().frame > 10, null, { timeout: 60000 });
    let s = await state(page);
    if (!s.persistent) throw new Error("local storage is not in use");
    if (levelNo(s) > 1) throw new Error(`a fresh browser has progress already: "Level no" is ${levelNo(s)}`);

    s = await intoLevelOne(page);
    console.log(`level 1: ${onScreen(s).length} cars`);
    await page.screenshot({ path: path.join(artefacts, "level1.png") });

    // Tap each car once, in turn; one still where it was after its drive (it bounced off
    // another) is tapped again on the next round.
    for (let round = 0; round < 6 && !(s.levelManager && s.levelManager.won); round++) {
      const waiting = onScreen(s).filter((c) => !c.blocked);
      for (const car of waiting) {
        const now = onScreen(await state(page)).find((c) => c.id === car.id);
        if (!now || Math.hypot(now.x - car.x, now.y - car.y) > 4) continue;  // already on its way
        console.log(`tapping car ${car.id}`);
        await clickCanvas(page, now.x, now.y);
        await sleep(2500);
      }
      try {
        s = await waitFor(page, "the win panel", (t) => t.levelManager && t.levelManager.won, 8);
      } catch (e) {
        s = await state(page);
      }
    }
    if (!(s.levelManager && s.levelManager.won)) throw new Error(`level 1 not won: ${JSON.stringify(s)}`);
    if (s.levelManager.failed) throw new Error("the fail panel shows next to the win panel");
    if (s.currentLevelCars !== s.totalLevelCars) throw new Error(`not every car counted: ${JSON.stringify(s)}`);
    await sleep(1000);
    await page.screenshot({ path: path.join(artefacts, "win.png") });
    console.log(`won level 1 (${s.totalLevelCars} cars), "Level no" now ${levelNo(s)}`);
    if (levelNo(s) !== 2) throw new Error(`after the win "Level no" should be 2, is ${levelNo(s)}`);

    await page.reload();
    await page.waitForFunction(() => window.zorvane && window.zorvane.state().frame > 10, null, { timeout: 60000 });
    s = await state(page);
    if (levelNo(s) !== 2) throw new Error(`after a reload "Level no" should still be 2, is ${levelNo(s)}`);
    const kept = await page.evaluate(() => window.localStorage.getItem("zorvane:Level%20no"));
    if (kept !== "i:2") throw new Error(`local storage holds ${JSON.stringify(kept)} for "Level no"`);
    await page.screenshot({ path: path.join(artefacts, "reloaded.png") });

    // A finger works like the mouse: the menu's play button takes a tap.
    const play = await page.waitForFunction(
        () => window.zorvane.state().buttons.find((b) => b.name === "PlayButton" && b.clickable), null, { timeout: 30000 });
    const at = await page.evaluate((b) => window.zorvane.toPage(b.x, b.y), await play.jsonValue());
    await page.touchscreen.tap(at.x, at.y);
    await waitFor(page, "the level map after a tap", (t) => clickable(t).some((b) => b.name === "LevelButton 1"), 10);

    // A hidden tab pauses the game; showing it again resumes it.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, "hidden", { value: h, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await setHidden(true);
    const hidden = await state(page);
    await sleep(500);
    const later = await state(page);
    if (!hidden.paused || later.frame !== hidden.frame) throw new Error("the game ran on in a hidden tab");
    await setHidden(false);
    await waitFor(page, "the game to resume", (t) => !t.paused && t.frame > later.frame + 5, 10);

    // Online, the analytics start-up turns fatal reporting on: an error nobody catches reaches the
    // console analytics log.
    if (logged.includes("analytics: Zorvane_Open")) {
      await page.evaluate(() => setTimeout(() => { throw new Error("crash check"); }, 0));
      const end = Date.now() + 5000;
      while (!logged.includes("analytics: crash: crash check") && Date.now() < end) await sleep(100);
      if (!logged.includes("analytics: crash: crash check"))
        throw new Error(`an uncaught error did not reach the analytics log:\n${logged.join("\n")}`);
      // The deliberate error is not one of the page's.
      for (let i = errors.length - 1; i >= 0; i--) if (errors[i].includes("crash check")) errors.splice(i, 1);
      console.log("an uncaught error reached the analytics log");
    } else {
      console.log("offline page: the crash report check is skipped");
    }
    await page.close();

    // Local storage that throws on a write (full): the game plays on what it holds, says so,
    // and the values land once the storage takes them again.
    const full = await context.newPage();
    full.on("pageerror", (e) => errors.push(String(e)));
    await full.addInitScript(() => {
      window.localStorage.clear();
      window.__zvFull = true;
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (k, v) {
        if (window.__zvFull && String(k).startsWith("zorvane:")) throw new DOMException("full", "QuotaExceededError");
        return setItem.call(this, k, v);
      };
    });
    await full.goto(url);
    await full.waitForFunction(() => window.zorvane && window.zorvane.state().frame > 10, null, { timeout: 60000 });
    s = await waitFor(full, "the notice of a full storage",
                      (t) => levelNo(t) === 1 && t.notice === "Progress not saved: the browser's storage is full", 60);
    await full.screenshot({ path: path.join(artefacts, "storage-full.png") });
    if (levelNo(s) !== 1 || !(s.unsaved > 0)) throw new Error(`what the game set is not kept: ${JSON.stringify(s)}`);
    if (await full.evaluate(() => window.localStorage.getItem("zorvane:Level%20no")) !== null)
      throw new Error("a refused write reached local storage");
    await full.evaluate(() => { window.__zvFull = false; });
    s = await waitFor(full, "the values to land", (t) => t.unsaved === 0 && t.notice === "Progress saved again", 20);
    const landed = await full.evaluate(() => window.localStorage.getItem("zorvane:Level%20no"));
    if (landed !== "i:1") throw new Error(`after the retry local storage holds ${JSON.stringify(landed)}`);
    console.log("a full local storage: notice shown, values kept and saved once it took them");
    await full.close();

    // Local storage that always throws (private mode, turned off): played in memory, and said.
    const off = await context.newPage();
    off.on("pageerror", (e) => errors.push(String(e)));
    await off.addInitScript(() => {
      Storage.prototype.setItem = function () { throw new DOMException("denied", "SecurityError"); };
    });
    await off.goto(url);
    await off.waitForFunction(() => window.zorvane && window.zorvane.state().frame > 10, null, { timeout: 60000 });
    s = await waitFor(off, "the notice of no storage", (t) => levelNo(t) === 1 && t.notice.includes("storage turned off"), 60);
    if (s.persistent || levelNo(s) !== 1) throw new Error(`not played in memory: ${JSON.stringify(s)}`);
    console.log("no local storage: played in memory, notice shown");
    await off.close();
    if (errors.length) throw new Error(`the page reported errors:\n${errors.join("\n")}`);
    console.log(`passed; screenshots in ${artefacts}`);
  } finally {
    await context.close();
    server.close();
    fs.rmSync(userData, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`FAILED: ${e.stack || e}`);
  process.exit(1);
});
