// The page's two notices over the game, from a cold page load in headless Chromium: a frame that
// fails (WebGL throws inside the game's draw, or the game's code traps) stops the game with a message, the error on the
// console and a "Reload" that plays on from saved progress; and two tabs on one local storage,
// where one plays, the other says so and "Play here" takes over, and a single tab, reloaded or
// closed and opened again, never sees that notice.
// Usage: node notices.test.js WEB_DIR [ARTEFACT_DIR] [CASE...]    (chromium from PATH or $CHROMIUM)
"use strict";
const os = require("os");
const path = require("path");
const { runCases, sleep, state, running, waitFor, clickable } = require("./browser.js");

const webDir = path.resolve(process.argv[2] || path.join(__dirname, "../../build/web"));
const artefacts = path.resolve(process.argv[3] || path.join(os.tmpdir(), "zorvane-web-test"));
const only = process.argv.slice(4);

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

// A page in the context, with its uncaught errors and console errors kept.
async function open(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(`uncaught: ${e.message || e}`));
  page.on("console", (m) => { if (m.type() === "error") errors.push(`console: ${m.text()}`); });
  await page.goto(url);
  return { page, errors };
}

const frame = async (page) => (await state(page)).frame;

// Presses a control once it takes presses and stands still (a panel may still be popping in).
async function press(page, name) {
  let b = clickable(await waitFor(page, `${name} to take a press`, (s) => clickable(s, name), 15), name);
  for (let i = 0; i < 20; ++i) {
    await sleep(100);
    const now = clickable(await state(page), name);
    if (now && now.x === b.x && now.y === b.y) break;
    b = now || b;
  }
  const p = await page.evaluate(([x, y]) => window.zorvane.toPage(x, y), [b.x, b.y]);
  await page.mouse.click(p.x, p.y);
}

// What a notice shows: null when hidden, else its text and its button's.
const notice = (page, id) => page.evaluate((id) => {
  const n = document.getElementById(id);
  if (!n || getComputedStyle(n).display === "none") return null;
  return { text: n.querySelector("p").textContent, button: n.querySelector("button").textContent };
}, id);

// Saved progress to tell apart: the sound turned off in the settings (written at once).
async function soundOff(page) {
  for (const name of ["PlayButton", "LevelButton 1", "Play"]) await press(page, name);
  await press(page, "settingButton");
  // The on mark acts at once; the knob takes presses only once its first slide is over, which a
  // tab in the background (a frame a second) may not have reached yet.
  await press(page, "SoundOn");
  await waitFor(page, "the sound to be off", (s) => s.prefs.Sound === 0, 10);
}

async function drawsOn(page, what) {
  const a = await frame(page);
  await sleep(1200);
  const b = await frame(page);
  if (b <= a + 3) throw new Error(`${what}: the page stopped drawing at frame ${a}`);
}

const cases = {
  // A frame fails: WebGL throws in the middle of the game's draw, or the game's code traps (a
  // WebAssembly "unreachable"). The game stops with a message and "Reload"; the error goes to the
  // console; the reload plays on from the progress saved before.
  async frameFault(browser, url) {
    const faults = {
      webgl: () => {
        const proto = WebGL2RenderingContext.prototype;
        for (const name of ["drawElements", "drawArrays"])
          proto[name] = function() { throw new Error("planted fault in " + name); };
      },
      trap: () => Module._zorvane_test_trap_next_frame(),
    };
    for (const [kind, plant] of Object.entries(faults)) {
      const context = await browser.newContext(phone);
      try {
        const { page, errors } = await open(context, url);
        await running(page, `${kind}: the first load`);
        await soundOff(page);
        if (await notice(page, "stopped")) throw new Error(`${kind}: the stop notice shows before anything failed`);
        await page.evaluate(plant);
        let shown = null;
        for (let i = 0; i < 40 && !shown; ++i) {
          await sleep(100);
          shown = await notice(page, "stopped");
        }
        if (!shown) throw new Error(`${kind}: no notice after a frame failed`);
        if (!/went wrong/.test(shown.text) || shown.button !== "Reload")
          throw new Error(`${kind}: the notice says "${shown.text}" with "${shown.button}"`);
        const said = kind === "webgl" ? /planted fault/ : /unreachable/;
        if (!errors.some((e) => /console: zorvane: the game stopped: /.test(e) && said.test(e)))
          throw new Error(`${kind}: the error did not reach the console:\n${errors.join("\n")}`);
        const stoppedAt = await frame(page);
        await sleep(800);
        if ((await frame(page)) !== stoppedAt) throw new Error(`${kind}: the game went on running after it stopped`);
        await page.screenshot({ path: path.join(artefacts, `notice-stopped-${kind}.png`) });
        await Promise.all([page.waitForNavigation(), page.click("#reload")]);
        await running(page, `${kind}: the reload`);
        const s = await state(page);
        if (s.prefs.Sound !== 0) throw new Error(`${kind}: the reload lost progress: "Sound" is ${s.prefs.Sound}`);
        if (await notice(page, "stopped")) throw new Error(`${kind}: the stop notice is still there after the reload`);
        await drawsOn(page, `${kind}: after the reload`);
      } finally {
        await context.close();
      }
    }
  },

  // A promise rejected with no handler (a browser call that refused, say) ends no frame: the game
  // must play on with no stop notice.
  async rejectionPlaysOn(browser, url) {
    const context = await browser.newContext(phone);
    try {
      const { page } = await open(context, url);
      await running(page, "the first load");
      await page.evaluate(() => { Promise.reject(new Error("planted rejection")); });
      await sleep(500);
      if (await notice(page, "stopped")) throw new Error("a rejected promise stopped the game");
      await drawsOn(page, "after a rejected promise");
    } finally {
      await context.close();
    }
  },

  // Two tabs of one browser: the second says the game is open in the first; "Play here" takes
  // over with the first tab's progress, and the first stops writing and says the same; closing the
  // tab that plays lets the other play within a few seconds.
  async twoTabs(browser, url) {
    const context = await browser.newContext(phone);
    try {
      const a = await open(context, url);
      await running(a.page, "the first tab");
      if (await notice(a.page, "otherTab")) throw new Error("a single tab sees the other-tab notice");
      const b = await open(context, url);
      let shown = null;
      for (let i = 0; i < 50 && !shown; ++i) {
        await sleep(100);
        shown = await notice(b.page, "otherTab");
      }
      if (!shown) throw new Error("the second tab shows no notice");
      if (shown.text !== "Zorvane is open in another tab" || shown.button !== "Play here")
        throw new Error(`the second tab says "${shown.text}" with "${shown.button}"`);
      if (await b.page.evaluate(() => !!window.zorvane)) throw new Error("the second tab started the game anyway");
      await b.page.screenshot({ path: path.join(artefacts, "notice-other-tab.png") });
      // Progress made in the first tab meanwhile comes over.
      await soundOff(a.page);
      await b.page.click("#playHere");
      await running(b.page, "the tab taken over");
      if ((await state(b.page)).prefs.Sound !== 0) throw new Error("the tab taking over did not read the progress");
      if (!(await notice(a.page, "otherTab"))) throw new Error("the first tab shows no notice after the take-over");
      if (await notice(b.page, "otherTab")) throw new Error("the tab taken over still shows the notice");
      // The first tab writes no more: its quit on closing and a press would have.
      const before = await b.page.evaluate(() => JSON.stringify(Object.entries(localStorage).filter(([k]) => k.startsWith("zorvane:")).sort()));
      await a.page.evaluate(() => Module._zorvane_quit());
      await sleep(300);
      const after = await b.page.evaluate(() => JSON.stringify(Object.entries(localStorage).filter(([k]) => k.startsWith("zorvane:")).sort()));
      if (after !== before) throw new Error("the tab that gave up the game still wrote progress");
      await drawsOn(b.page, "the tab taken over");
      // The tab that plays goes away: the other plays on by itself, from a fresh start.
      await a.page.evaluate(() => { window.beforeTheOtherClosed = true; });
      await b.page.close();
      const end = Date.now() + 10000;
      let fresh = false;
      while (!fresh && Date.now() < end) {
        await sleep(200);
        fresh = await a.page.evaluate(() => !window.beforeTheOtherClosed && !!window.zorvane &&
                                            window.zorvane.state().frame > 10).catch(() => false);
      }
      if (!fresh) throw new Error("the tab left behind did not play on once the other closed");
      if (await notice(a.page, "otherTab")) throw new Error("the notice stays after the other tab closed");
    } finally {
      await context.close();
    }
  },

  // One tab: reloads and a fresh page after the tab closed play at once, without the notice; a
  // tab that died without closing (no pagehide: its claim lapses) lets the next play too.
  async oneTab(browser, url) {
    const context = await browser.newContext(phone);
    try {
      const { page } = await open(context, url);
      await running(page, "the first load");
      for (let i = 0; i < 2; ++i) {
        await page.reload();
        await running(page, `reload ${i + 1}`);
        if (await notice(page, "otherTab")) throw new Error(`reload ${i + 1} shows the other-tab notice`);
      }
      await page.close();
      const again = await open(context, url);
      await running(again.page, "a new tab after the first closed");
      if (await notice(again.page, "otherTab")) throw new Error("a new tab after the first closed sees the notice");
      // A claim just renewed by a tab that crashed a moment ago: nobody answers for it.
      await again.page.evaluate(() => localStorage.setItem("zorvane-page:tab",
          JSON.stringify({ id: "gone", beat: Date.now(), since: Date.now() + 1000 })));
      await again.page.reload();
      await running(again.page, "after a crashed tab's claim");
      if (await notice(again.page, "otherTab")) throw new Error("a crashed tab's claim shows the notice");
    } finally {
      await context.close();
    }
  },
};

runCases(cases, webDir, artefacts, only).catch((e) => {
  console.error(`FAILED: ${e.stack || e}`);
  process.exit(1);
});
