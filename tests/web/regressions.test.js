// Faults the browser monkey (monkey.test.js) found, each played again from a cold page load in
// headless Chromium through the page's real input: the sound turned off in the settings, a swipe
// beside the game, the GPU taken away and given back, Esc and Enter on a desktop keyboard.
// Usage: node regressions.test.js WEB_DIR [ARTEFACT_DIR] [CASE...]    (chromium from PATH or $CHROMIUM)
"use strict";
const os = require("os");
const path = require("path");
const { runCases, sleep, state, running, waitFor, clickable, colours } = require("./browser.js");

const webDir = path.resolve(process.argv[2] || path.join(__dirname, "../../build/web"));
const artefacts = path.resolve(process.argv[3] || path.join(os.tmpdir(), "zorvane-web-test"));
const only = process.argv.slice(4);

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const desktop = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1, hasTouch: false, isMobile: false };

// A page of its own, with every uncaught error and console error kept.
async function open(browser, url, device) {
  const context = await browser.newContext(device);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(`uncaught: ${e.message || e}`));
  page.on("console", (m) => { if (m.type() === "error") errors.push(`console: ${m.text()}`); });
  await page.goto(url);
  await running(page);
  return { context, page, errors };
}



// Waits for the control, then presses it where the game says it is: a finger on a touch page.
async function press(page, name, touch) {
  const b = clickable(await waitFor(page, `${name} to take a press`, (s) => clickable(s, name), 15), name);
  const p = await page.evaluate(([x, y]) => window.zorvane.toPage(x, y), [b.x, b.y]);
  if (touch) await page.touchscreen.tap(p.x, p.y);
  else await page.mouse.click(p.x, p.y);
}

// From the menu into level 1 with its start hint up, where the settings' gear takes a press.
async function intoLevel(page, touch) {
  for (const name of ["PlayButton", "LevelButton 1", "Play"]) await press(page, name, touch);
  await waitFor(page, "the start hint", (s) => clickable(s, "StartGame") && clickable(s, "settingButton"), 15);
}

// The page goes on drawing frames for a while.
async function keepsDrawing(page, what) {
  const a = (await state(page)).frame;
  await sleep(1500);
  const b = (await state(page)).frame;
  if (b <= a + 3) throw new Error(`${what}: the page stopped drawing at frame ${a}`);
}

const cases = {
  // Turning the sound off threw inside the frame (the browser's OpenAL) and the page froze; with
  // the choice saved, every later start froze on its first frame.
  async soundOff(browser, url) {
    const { context, page, errors } = await open(browser, url, phone);
    try {
      await intoLevel(page, true);
      await press(page, "settingButton", true);
      await press(page, "SoundToggle", true);
      await waitFor(page, "the sound to be off", (s) => s.prefs.Sound === 0, 10);
      await keepsDrawing(page, "with the sound turned off");
      await press(page, "backButton", true);
      await press(page, "StartGame", true);
      await page.reload();
      await running(page);
      await waitFor(page, "the menu after a reload with the sound off", (s) => clickable(s, "PlayButton"), 30);
      await keepsDrawing(page, "reloaded with the sound off");
      await intoLevel(page, true);
      await press(page, "settingButton", true);
      await press(page, "SoundToggle", true);
      await waitFor(page, "the sound to be on again", (s) => s.prefs.Sound === 1, 10);
      await keepsDrawing(page, "with the sound back on");
      if (errors.length) throw new Error(`the page reported errors:\n${errors.join("\n")}`);
    } finally {
      await page.screenshot({ path: path.join(artefacts, "regression-sound-off.png") }).catch(() => {});
      await context.close();
    }
  },

  // A finger swiped across the bars beside the game (a phone turned sideways) took the browser
  // back a page, away from the game.
  async swipeBeside(browser, url) {
    const { context, page, errors } = await open(browser, url, { ...phone, viewport: { width: 844, height: 390 } });
    try {
      await waitFor(page, "the menu", (s) => clickable(s, "PlayButton"), 30);
      const cdp = await context.newCDPSession(page);
      const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
      for (const [from, to] of [[[4, 170], [718, 222]], [[840, 200], [60, 180]], [[20, 20], [30, 380]]]) {
        await touch("touchStart", [{ x: from[0], y: from[1], id: 0 }]);
        for (let i = 1; i <= 6; i++)
          await touch("touchMove", [{ x: from[0] + (to[0] - from[0]) * i / 6, y: from[1] + (to[1] - from[1]) * i / 6, id: 0 }]);
        await touch("touchEnd", []);
        await sleep(1500);
        if (page.url() !== url) throw new Error(`a swipe from (${from}) to (${to}) left the game for ${page.url()}`);
      }
      await keepsDrawing(page, "after the swipes");
      await press(page, "PlayButton", true);
      await waitFor(page, "the level map", (s) => clickable(s, "LevelButton 1"), 15);
      if (errors.length) throw new Error(`the page reported errors:\n${errors.join("\n")}`);
    } finally {
      await page.screenshot({ path: path.join(artefacts, "regression-swipe-beside.png") }).catch(() => {});
      await context.close();
    }
  },

  // A phone took the GPU away and gave it back: the page stayed blank for good.
  async contextLost(browser, url) {
    const { context, page, errors } = await open(browser, url, phone);
    try {
      await waitFor(page, "the menu", (s) => clickable(s, "PlayButton"), 30);
      await press(page, "PlayButton", true);
      await waitFor(page, "the level map", (s) => clickable(s, "LevelButton 1"), 15);
      if (await colours(page, 48) < 8) throw new Error("the level map drew no picture to begin with");
      await page.evaluate(() => {
        window.__zvLose = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
        window.__zvLose.loseContext();
      });
      await sleep(500);
      await page.evaluate(() => window.__zvLose.restoreContext()).catch(() => {});  // a reload may be under way
      // The game's picture comes back, on the map or on the menu after a fresh start.
      const end = Date.now() + 30000;
      let n = 0;
      while (Date.now() < end && n < 8) {
        await sleep(500);
        n = await page.evaluate(() => !!(window.zorvane && window.zorvane.state())).catch(() => false) ? await colours(page, 48) : 0;
      }
      if (n < 8) throw new Error(`once the GPU is back the game's picture has ${n} colour(s)`);
      await keepsDrawing(page, "once the GPU is back");
      const s = await waitFor(page, "a control to press", (t) => clickable(t, "PlayButton") || clickable(t, "LevelButton 1"), 30);
      await press(page, clickable(s, "PlayButton") ? "PlayButton" : "LevelButton 1", true);
      await waitFor(page, "the next screen", (t) => clickable(t, "LevelButton 1") || clickable(t, "Play"), 15);
      if (errors.length) throw new Error(`the page reported errors:\n${errors.join("\n")}`);
    } finally {
      await page.screenshot({ path: path.join(artefacts, "regression-context-lost.png") }).catch(() => {});
      await context.close();
    }
  },

  // The page passed no key to the game: Esc and Enter did nothing on a desktop keyboard.
  async keys(browser, url) {
    const { context, page, errors } = await open(browser, url, desktop);
    const key = async (k, what, test) => {
      await page.keyboard.press(k);
      return waitFor(page, `${k} to reach ${what}`, test, 10);
    };
    try {
      await waitFor(page, "the menu", (s) => clickable(s, "PlayButton"), 30);
      await key("Enter", "the level map", (s) => clickable(s, "LevelButton 1"));
      await key("Escape", "the menu", (s) => clickable(s, "PlayButton") && !clickable(s, "LevelButton 1"));
      await key("Enter", "the level map", (s) => clickable(s, "LevelButton 1"));
      await press(page, "LevelButton 1", false);
      await waitFor(page, "the confirmation", (s) => clickable(s, "Play"), 10);
      await key("Enter", "the level's start hint", (s) => clickable(s, "StartGame"));
      await key("Enter", "play", (s) => !clickable(s, "StartGame") && clickable(s, "_pauseButton"));
      await key("Escape", "the pause screen", (s) => s.visible.includes("PauseGameScreen"));
      await key("Escape", "play again", (s) => !s.visible.includes("PauseGameScreen") && clickable(s, "_pauseButton"));
      if (errors.length) throw new Error(`the page reported errors:\n${errors.join("\n")}`);
    } finally {
      await page.screenshot({ path: path.join(artefacts, "regression-keys.png") }).catch(() => {});
      await context.close();
    }
  },
};

runCases(cases, webDir, artefacts, only).catch((e) => {
  console.error(`FAILED: ${e.stack || e}`);
  process.exit(1);
});
