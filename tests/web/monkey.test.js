// Random input thrown at the real page in headless Chromium, as a player on a phone, a tablet or a
// desktop might: taps anywhere, taps on what the game shows, double taps, drags and two fingers,
// the tab hidden and shown, the window resized and turned, reloads on any screen, the network
// going and coming, local storage cleared or filled with junk, the clock moved, Esc and Enter,
// the GPU taken away and given back. After every move it checks what a player sees: something to
// press, numbers that match the saved ones, no error on the console, a page that keeps drawing a
// picture, a canvas that fills the window and no control that must be pressed off screen. When ten moves change nothing it tries every
// control and car on screen; if none moves the game on, that is a dead end.
// Each finding prints its seed, its size and the moves that led to it (as JSON lines that
// --replay plays again; the page's timing differs from run to run, so a replay may need a few
// tries).
//
// Usage: node monkey.test.js WEB_DIR [ARTEFACT_DIR] [--seeds A-B|A,B] [--moves N]
//            [--sizes phone,small,tablet,desktop] [--replay FILE] [--verbose]
//   The seeds' sizes go round the list given. Without options: the short run for the test
//   command ($ZV_MONKEY_SEEDS, $ZV_MONKEY_MOVES, $ZV_MONKEY_SIZES override it). A soak:
//   node monkey.test.js build/web /tmp/monkey --seeds 1-50 --moves 1000
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { chromium } = require("playwright-core");
const { serve } = require("./serve.js");
const { findChromium, chromiumArgs, sleep, colours } = require("./browser.js");

const positional = process.argv.slice(2).filter((a, i, all) => !a.startsWith("--") && !(i > 0 && all[i - 1].startsWith("--")));
const option = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
};
const webDir = path.resolve(positional[0] || path.join(__dirname, "../../build/web"));
const artefacts = path.resolve(positional[1] || path.join(os.tmpdir(), "zorvane-monkey"));

function parseSeeds(text) {
  const out = [];
  for (const part of String(text).split(",")) {
    const m = /^(\d+)(?:-(\d+))?$/.exec(part.trim());
    if (!m) throw new Error(`--seeds: "${part}" is not a seed or a range A-B`);
    for (let s = Number(m[1]); s <= Number(m[2] || m[1]); s++) out.push(s);
  }
  return out;
}

const kSizes = {
  phone: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  small: { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true },
  tablet: { viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true },
  desktop: { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1, hasTouch: false, isMobile: false },
};

const seeds = parseSeeds(option("seeds", process.env.ZV_MONKEY_SEEDS || "1-4"));
const moveCount = Number(option("moves", process.env.ZV_MONKEY_MOVES || "20"));
const sizeNames = String(option("sizes", process.env.ZV_MONKEY_SIZES || "phone,small,tablet,desktop")).split(",");
for (const n of sizeNames) if (!kSizes[n]) throw new Error(`--sizes: no size "${n}" (${Object.keys(kSizes).join(", ")})`);
const replayFile = option("replay", null);
const verbose = process.argv.includes("--verbose");

// Small and seedable (mulberry32).
function rng(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    int: (n) => Math.floor(next() * n),
    pick: (list) => list[Math.floor(next() * list.length)],
    chance: (p) => next() < p,
  };
}


// The texts that show a number the saved progress holds.
const kCoinTexts = ["gamePlayCoin", "levelCompleteTotalCoins", "levelFailTotalCoins", "coinText"];
const kLevelSceneBase = 1000;

class Monkey {
  constructor(browser, url, seed, sizeName, log) {
    this.browser = browser;
    this.url = url;
    this.seed = seed;
    this.sizeName = sizeName;
    this.size = kSizes[sizeName];
    this.r = rng(seed);
    this.log = log;
    this.moves = [];      // what was played, as replayable records
    this.findings = [];
    this.errors = [];     // console errors and uncaught exceptions since the last check
    this.hidden = false;
    this.offline = false;
    this.viewport = { ...this.size.viewport };
    this.quiet = 0;       // moves in a row that changed nothing
    this.mismatch = new Map();  // a number shown wrong: since which game time, with which text
    this.nothing = null;  // game time since which nothing could be pressed
    this.lastFrame = null;
    this.shots = 0;
    this.seen = {};       // moves played on each screen, reloads on each
  }

  // The screen a move is played on, for the figures at the end.
  static screen(s) {
    if (!s) return "none";
    const v = new Set(s.visible);
    for (const [panel, name] of [["levelCompletePanel", "won"], ["levelFailPanel", "lost"], ["noLivePanel", "no-lives"],
                                 ["settingPanel", "settings"], ["PauseGameScreen", "pause"], ["ConfirmPanel", "confirm"],
                                 ["LevelSelectScreen", "map"], ["MenuGameScreen", "menu"], ["restartPanel", "restart"],
                                 ["buyReversseMovePanel", "shop"], ["buyPanel", "shop"]])
      if (v.has(panel)) return name;
    return s.scene === 0 ? "loading" : "level";
  }

  count(key) { this.seen[key] = (this.seen[key] || 0) + 1; }

  async open() {
    this.context = await this.browser.newContext({ ...this.size, viewport: this.viewport });
    // Only the page's own server is reached: the store and privacy links open a tab that goes
    // nowhere, and is closed.
    const origin = new URL(this.url).origin;
    await this.context.route((u) => u.origin !== origin, (route) => route.abort());
    // The game reads the time through Date.now: a shift kept for the tab, across reloads.
    await this.context.addInitScript(() => {
      const real = Date.now.bind(Date);
      window.__zvShift = Number(sessionStorage.getItem("zvMonkeyShift") || 0);
      Date.now = () => real() + window.__zvShift;
    });
    // Half the seeds start further on, as a player who has played a while.
    if (this.seed % 2 === 0) {
      const start = [["Level no", 2 + this.r.int(60)], ["Coin", this.r.int(900)], ["CurrentLives", this.r.int(6)],
                     ["Reverse Moves", this.r.int(4)], ["TSlot", this.r.int(3)], ["PSlot", this.r.int(2)]];
      await this.context.addInitScript((kvs) => {
        if (sessionStorage.getItem("zvMonkeyStart")) return;
        sessionStorage.setItem("zvMonkeyStart", "1");
        for (const [k, v] of kvs) localStorage.setItem("zorvane:" + encodeURIComponent(k), "i:" + v);
      }, start);
      this.moves.push({ kind: "start", progress: start });
    }
    this.page = await this.context.newPage();
    this.context.on("page", (p) => { if (p !== this.page) p.close().catch(() => {}); });
    this.page.on("pageerror", (e) => this.errors.push(`uncaught: ${e.message || e}`));
    this.page.on("console", (m) => {
      if (m.type() === "error") this.errors.push(`console error: ${m.text()}`);
    });
    this.page.on("crash", () => this.errors.push("the page crashed"));
    await this.page.goto(this.url);
    await this.running("the cold start");
  }

  async close() {
    await this.context.close().catch(() => {});
  }

  // Until the game draws frames (a load or a reload); a page that never gets there is a finding.
  async running(what) {
    try {
      await this.page.waitForFunction(() => window.zorvane && window.zorvane.state() && window.zorvane.state().frame > 2,
                                      null, { timeout: 45000 });
      this.lastFrame = null;
      return true;
    } catch (e) {
      const status = await this.page.evaluate(() => document.getElementById("status") &&
                                                   document.getElementById("status").textContent).catch(() => "?");
      await this.finding("no-start", `after ${what} the game did not start; the page at ${this.page.url()} says "${status}"`);
      return false;
    }
  }

  async state() {
    return this.page.evaluate(() => window.zorvane ? window.zorvane.state() : null);
  }

  async canvasBox() {
    return this.page.evaluate(() => {
      const c = document.getElementById("canvas");
      const r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, pw: c.width, ph: c.height,
               vw: window.innerWidth, vh: window.innerHeight, dpr: window.devicePixelRatio };
    });
  }

  // Canvas pixels to page points.
  toPage(box, x, y) {
    return { x: box.left + x * box.width / box.pw, y: box.top + y * box.height / box.ph };
  }

  async tapAt(p) {
    if (this.size.hasTouch) await this.page.touchscreen.tap(p.x, p.y);
    else await this.page.mouse.click(p.x, p.y);
  }

  async touch(type, points) {
    const cdp = this.cdp || (this.cdp = await this.context.newCDPSession(this.page));
    await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: i })) });
  }

  async drag(a, b) {
    const steps = 6;
    if (this.size.hasTouch) {
      await this.touch("touchStart", [a]);
      for (let i = 1; i <= steps; i++)
        await this.touch("touchMove", [{ x: a.x + (b.x - a.x) * i / steps, y: a.y + (b.y - a.y) * i / steps }]);
      await this.touch("touchEnd", []);
    } else {
      await this.page.mouse.move(a.x, a.y);
      await this.page.mouse.down();
      await this.page.mouse.move(b.x, b.y, { steps });
      await this.page.mouse.up();
    }
  }

  async setHidden(hidden) {
    this.hidden = hidden;
    await this.page.evaluate((h) => {
      Object.defineProperty(document, "hidden", { value: h, configurable: true });
      Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
  }

  async reload() {
    await this.page.reload();
    this.hidden = false;
    return this.running("a reload");
  }

  // What a move must change for the game to have moved on: screen, panels, progress, cars.
  fingerprint(s) {
    if (!s) return "no game";
    const visible = [...s.visible].filter((v) => !/Text$|Label$|label$/.test(v)).sort();
    return JSON.stringify([s.scene, visible, s.prefs, s.cars.map((c) => [c.id, c.state]),
                           s.levelManager, s.hint && s.hint.state]);
  }

  // What can be pressed now: clickable controls, and the cars in the lot that take a tap.
  reachable(s, box) {
    const controls = s.buttons.filter((b) => b.clickable);
    const cars = s.isTouch ? s.cars.filter((c) => c.x !== null && c.state === "lot" && c.touchable) : [];
    const inside = (t) => t.x >= 0 && t.y >= 0 && t.x <= box.pw && t.y <= box.ph;
    return { controls: controls.filter(inside), cars: cars.filter(inside) };
  }

  // One move chosen by the seed, played and recorded.
  async move(s, box) {
    const reach = this.reachable(s, box);
    const r = this.r;
    const panel = s.levelManager && (s.levelManager.won || s.levelManager.failed);
    const noLives = s.visible.includes("noLivePanel");
    // In play most moves go to the cars, so that levels are won and lost.
    const weights = [
      ["control", reach.cars.length ? 15 : 30], ["car", reach.cars.length ? 50 : 0], ["random", 10], ["double", 5], ["drag", 4], ["fingers", 2], ["hold", 2], ["wait", 4],
      ["hide", 3], ["resize", 3], ["reload", panel || noLives ? 8 : 2], ["network", 2], ["storage", 1],
      ["clock", 3], ["key", this.size.hasTouch ? 1 : 5], ["gpu", 1],
    ];
    let total = weights.reduce((a, [, w]) => a + w, 0), pick = r.next() * total, kind = "wait";
    for (const [k, w] of weights) {
      if ((pick -= w) < 0) { kind = k; break; }
    }
    if (this.hidden) kind = r.chance(0.7) ? "show" : kind;
    if (kind === "control" && !reach.controls.length) kind = "random";
    if (kind === "car" && !reach.cars.length) kind = reach.controls.length ? "control" : "random";
    const spot = () => ({ x: r.next() * this.viewport.width, y: r.next() * this.viewport.height });
    // Half the presses go forward (an open level, play, go on), so that the walk gets into levels.
    const back = new Set(["MapBackButton", "PreviousPage", "NextPage", "_homeButton", "HomeButton", "backButton",
                          "settingButton", "_pauseButton", "Cancel", "CancelReset"]);
    const forward = reach.controls.filter((b) => !back.has(b.name) && !s.locked.includes(b.name));
    switch (kind) {
      case "control": return { kind, name: r.pick(forward.length && r.chance(0.5) ? forward : reach.controls).name };
      case "car": return { kind, id: r.pick(reach.cars).id };
      case "random": return { kind, at: spot() };
      case "double": {
        const on = [...reach.controls.map((b) => ["control", b.name]), ...reach.cars.map((c) => ["car", c.id])];
        return on.length && r.chance(0.7) ? { kind, on: r.pick(on) } : { kind, at: spot() };
      }
      case "drag": return { kind, from: spot(), to: spot() };
      case "hold": {
        // A long press, with the tab hidden or the window turned while the finger is down.
        const on = [...reach.controls.map((b) => ["control", b.name]), ...reach.cars.map((c) => ["car", c.id])];
        return { kind, on: on.length ? r.pick(on) : null, at: spot(), ms: 200 + r.int(1500),
                 meanwhile: r.pick(["nothing", "hide", "turn"]) };
      }
      case "fingers": return { kind, a: spot(), b: spot() };
      case "wait": return { kind, ms: 300 + r.int(2500) };
      case "hide": return { kind, ms: 200 + r.int(2000), away: r.chance(0.3) ? 60 * (1 + r.int(120)) : 0 };
      case "show": return { kind };
      case "resize": {
        const base = this.size.viewport;
        const choices = [[base.height, base.width], [base.width, base.height],
                         [Math.round(base.width * (0.6 + r.next() * 0.8)), Math.round(base.height * (0.6 + r.next() * 0.6))]];
        const [width, height] = r.pick(choices);
        return { kind, width: Math.max(200, width), height: Math.max(200, height) };
      }
      case "reload": return { kind };
      case "network": return { kind, offline: !this.offline };
      case "storage": {
        if (r.chance(0.4)) return { kind, clear: true };
        const keys = ["Coin", "CurrentLives", "Level no", "Reverse Moves", "TSlot", "PSlot", "TimeStartRegenerating",
                      "regenerationTimer", "UnlimitedLives", "Daily streak", "Daily last won", "Sound", "junk%ZZ"];
        const values = ["i:-5", "i:0", "i:99999", "i:2147483647", "i:-2147483648", "i:abc", "s:", "s:%ZZ",
                        "f:NaN", "f:1e39", "x", "", "i:3", "s:2026-99-99 99:99:99", "i:1000", "i:101"];
        const junk = [];
        for (let i = 0, n = 1 + r.int(4); i < n; i++) junk.push([r.pick(keys), r.pick(values)]);
        return { kind, junk };
      }
      case "clock": {
        const by = r.pick([60, 600, 1800, 1900, 3600, 5 * 3600, 86400, 3 * 86400, -600, -3600, -86400]);
        return { kind, seconds: by, reload: r.chance(0.3) };
      }
      case "key": return { kind, key: r.pick(["Escape", "Enter"]) };
      case "gpu": return { kind, ms: 100 + r.int(1500) };
    }
    return { kind: "wait", ms: 500 };
  }

  // Plays a recorded move; false when what it names is not on screen now.
  async play(m) {
    const s = await this.state();
    const box = await this.canvasBox();
    const at = (what) => {
      if (!s) return null;
      if (what[0] === "control") {
        const b = s.buttons.find((x) => x.name === what[1] && x.clickable);
        return b ? this.toPage(box, b.x, b.y) : null;
      }
      const c = s.cars.find((x) => x.id === what[1] && x.x !== null);
      return c ? this.toPage(box, c.x, c.y) : null;
    };
    switch (m.kind) {
      case "control": case "car": {
        const p = at([m.kind, m.name || m.id]);
        if (!p) return false;
        await this.tapAt(p);
        break;
      }
      case "random": await this.tapAt(m.at); break;
      case "double": {
        const p = m.on ? at(m.on) : m.at;
        if (!p) return false;
        await this.tapAt(p);
        await sleep(40);
        await this.tapAt(p);
        break;
      }
      case "drag": await this.drag(m.from, m.to); break;
      case "hold": {
        const p = (m.on && at(m.on)) || m.at;
        if (this.size.hasTouch) await this.touch("touchStart", [p]);
        else { await this.page.mouse.move(p.x, p.y); await this.page.mouse.down(); }
        if (m.meanwhile === "hide") await this.setHidden(true);
        if (m.meanwhile === "turn") {
          this.viewport = { width: this.viewport.height, height: this.viewport.width };
          await this.page.setViewportSize(this.viewport);
        }
        await sleep(m.ms);
        if (m.meanwhile === "hide") await this.setHidden(false);
        if (this.size.hasTouch) await this.touch("touchEnd", []);
        else await this.page.mouse.up();
        break;
      }
      case "fingers":
        if (this.size.hasTouch) {
          await this.touch("touchStart", [m.a]);
          await this.touch("touchStart", [m.a, m.b]);
          await this.touch("touchEnd", [m.b]);
          await this.touch("touchEnd", []);
        } else {
          await this.page.mouse.move(m.a.x, m.a.y);
          await this.page.mouse.down({ button: "right" });
          await this.page.mouse.up({ button: "right" });
          await this.page.mouse.down({ button: "middle" });
          await this.page.mouse.move(m.b.x, m.b.y);
          await this.page.mouse.up({ button: "middle" });
        }
        break;
      case "wait": await sleep(m.ms); break;
      case "hide":
        await this.setHidden(true);
        if (m.away) await this.shiftClock(m.away);
        await sleep(m.ms);
        break;
      case "show": await this.setHidden(false); break;
      case "resize":
        this.viewport = { width: m.width, height: m.height };
        await this.page.setViewportSize(this.viewport);
        break;
      case "reload":
        // Offline, a page the service worker has not cached yet cannot load: a browser's matter.
        if (this.offline && !(await this.page.evaluate(() => !!navigator.serviceWorker.controller))) return false;
        await this.reload();
        break;
      case "network":
        this.offline = m.offline;
        await this.context.setOffline(m.offline);
        break;
      case "storage":
        await this.page.evaluate((j) => {
          if (j.clear) { localStorage.clear(); return; }
          for (const [k, v] of j.junk) localStorage.setItem("zorvane:" + encodeURIComponent(k).replace("%25", "%"), v);
        }, m);
        if (this.offline && !(await this.page.evaluate(() => !!navigator.serviceWorker.controller))) return true;
        await this.reload();
        break;
      case "clock":
        await this.shiftClock(m.seconds);
        if (m.reload && !(this.offline && !(await this.page.evaluate(() => !!navigator.serviceWorker.controller))))
          await this.reload();
        break;
      case "key": await this.page.keyboard.press(m.key); break;
      case "gpu":
        // The GPU taken away and, a moment later, given back (as a phone may).
        await this.page.evaluate(() => {
          window.__zvLose = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
          window.__zvLose.loseContext();
        });
        await sleep(m.ms);
        await this.page.evaluate(() => window.__zvLose.restoreContext()).catch(() => {});
        await sleep(300);
        if (!(await this.running("the GPU given back"))) return true;
        this.lookAt = true;
        break;
      default: throw new Error(`unknown move ${JSON.stringify(m)}`);
    }
    return true;
  }

  // How many colours the game's last picture holds, sampled small; -1 when it cannot be read.
  async colours() {
    return colours(this.page, 32).catch(() => -1);
  }

  async shiftClock(seconds) {
    await this.page.evaluate((ms) => {
      window.__zvShift += ms;
      sessionStorage.setItem("zvMonkeyShift", String(window.__zvShift));
    }, seconds * 1000);
  }

  async shot(name) {
    const file = path.join(artefacts, `seed-${this.seed}-${this.sizeName}-${name}-${++this.shots}.png`);
    await this.page.screenshot({ path: file }).catch(() => {});
    return file;
  }

  async finding(check, message) {
    const file = await this.shot(check);
    const f = { seed: this.seed, size: this.sizeName, check, message, moves: this.moves.slice(), shot: file };
    this.findings.push(f);
    this.log(`FINDING seed ${this.seed} (${this.sizeName}) ${check}: ${message}\n  screenshot: ${file}`);
    const out = path.join(artefacts, `seed-${this.seed}-${this.sizeName}-${check}.moves`);
    fs.writeFileSync(out, JSON.stringify({ seed: this.seed, size: this.sizeName }) + "\n" +
                          this.moves.map((m) => JSON.stringify(m)).join("\n") + "\n");
    this.log(`  moves (${this.moves.length}) in ${out}; the last ones:\n    ` +
             this.moves.slice(-8).map((m) => JSON.stringify(m)).join("\n    "));
  }

  // What a player sees after a move.
  async check(s, box) {
    for (const e of this.errors.splice(0)) await this.finding("page-error", e);
    if (!s) return this.finding("no-game", "the page shows no game");
    // The canvas fills the window: as high as it, as wide up to 3:4, centred, its pixels the screen's.
    const misfit = (st, b) => {
      const wantW = Math.max(1, Math.floor(Math.min(b.vw, b.vh * 3 / 4)));
      return Math.abs(b.height - b.vh) > 1 || Math.abs(b.width - wantW) > 1 ||
             Math.abs(b.left - (b.vw - b.width) / 2) > 1 || b.top < -0.5 ||
             Math.abs(b.pw - Math.round(b.width * b.dpr)) > 1 || Math.abs(b.ph - Math.round(b.height * b.dpr)) > 1 ||
             st.canvas[0] !== b.pw || st.canvas[1] !== b.ph;
    };
    if (misfit(s, box)) {
      // A resize reaches the page with its next frame, which software GL may take a while to draw.
      let s2 = s, b2 = box;
      for (let i = 0; i < 8 && s2 && misfit(s2, b2); i++) {
        await sleep(500);
        [s2, b2] = [await this.state(), await this.canvasBox()];
      }
      if (s2 && misfit(s2, b2))
        await this.finding("canvas-fit", `a ${b2.vw}x${b2.vh} window shows the canvas at ${JSON.stringify(b2)}, the game draws ${s2.canvas}`);
    }
    this.touched = new Set();
    if (this.hidden) return;
    // The page keeps drawing (software GL on a busy machine may take a while for a frame).
    const now = Date.now();
    if (this.lastFrame && now - this.lastFrame.at > 6000 && s.frame <= this.lastFrame.frame)
      await this.finding("frozen", `frame ${s.frame} still after ${now - this.lastFrame.at} ms`);
    if (!this.lastFrame || s.frame !== this.lastFrame.frame) this.lastFrame = { frame: s.frame, at: now };
    // The picture is there: looked at now and then (a readback of the canvas is slow).
    if (this.lookAt || this.moves.length % 15 === 0) {
      this.lookAt = false;
      const n = await this.colours();
      if (n >= 0 && n < 3) {
        await sleep(2000);  // a fade between scenes passes
        const again = await this.colours();
        if (again >= 0 && again < 3) await this.finding("blank", `the game's picture holds ${again} colour(s)`);
      }
    }
    if (s.scene === 0) return;  // the loading screen
    // Something to press, whenever the game is not busy for a moment.
    const reach = this.reachable(s, box);
    if (!reach.controls.length && !reach.cars.length) {
      if (this.nothing === null) this.nothing = s.time;
      else if (s.time - this.nothing > 8) {
        await this.finding("nothing-to-press", `for ${Math.round(s.time - this.nothing)} s of game time no control can be ` +
                                               `clicked and no car tapped (visible: ${s.visible.join(", ")})`);
        this.nothing = s.time;
      }
    } else {
      this.nothing = null;
    }
    // A visible control whose middle is off the canvas cannot be pressed.
    for (const b of s.buttons) {
      if (!s.visible.includes(b.name)) continue;
      const off = b.x < 0 || b.y < 0 || b.x > box.pw || b.y > box.ph;
      this.wrong(s, `off-${b.name}`, off, `control ${b.name} shows at (${b.x}, ${b.y}), off the ${box.pw}x${box.ph} canvas`);
    }
    // The numbers on screen are the saved ones (once a count-up has had its time).
    const p = s.prefs;
    // A value of another type (junk put in by hand) reads as the game's default: not checked here.
    const int = (k, fallback) => (k in p ? (Number.isInteger(p[k]) ? p[k] : null) : fallback);
    const coin = int("Coin", 0);
    for (const name of kCoinTexts)
      if (name in s.texts && coin !== null) this.wrong(s, name, s.texts[name] !== String(coin), `${name} shows ${s.texts[name]}, "Coin" is ${coin}`);
    const unlimited = int("UnlimitedLives", 0);
    if ("currentLivesText" in s.texts && int("CurrentLives", 5) !== null && (unlimited === 0 || unlimited === 1)) {
      const want = unlimited ? "Unlimited" : String(int("CurrentLives", 5));
      this.wrong(s, "lives", s.texts.currentLivesText !== want, `currentLivesText shows ${s.texts.currentLivesText}, want ${want}`);
    }
    // The level bar: the level chosen on the map, else the saved "Level no" (past the last level
    // the game replays earlier ones under the number reached).
    const levelNo = int("Level no", 1);
    if ("levelText" in s.texts && s.scene !== 2 && s.levelIndex >= 0 && (s.scene > kLevelSceneBase || levelNo !== null)) {
      const want = String(s.scene > kLevelSceneBase ? s.scene - kLevelSceneBase : levelNo);
      this.wrong(s, "level", s.texts.levelText !== want, `levelText shows ${s.texts.levelText}, want ${want} (scene ${s.scene})`);
    }
    // What the game holds is what local storage holds, once every write has landed.
    if (s.persistent && s.unsaved === 0) {
      const stored = await this.page.evaluate(() => ({ Coin: localStorage.getItem("zorvane:Coin"),
                                                      CurrentLives: localStorage.getItem("zorvane:CurrentLives"),
                                                      "Level no": localStorage.getItem("zorvane:Level%20no") }));
      for (const [k, v] of Object.entries(stored))
        if (k in p && typeof p[k] === "number" && Number.isInteger(p[k]))
          this.wrong(s, `saved-${k}`, v !== `i:${p[k]}`, `the game holds "${k}" ${p[k]}, local storage ${v}`);
    }
    for (const [key, m] of this.mismatch)
      if (!this.touched.has(key) || s.time - m.since > 5 || s.time < m.since) {
        this.mismatch.delete(key);
        if (this.touched.has(key) && s.time >= m.since) await this.finding("number-shown", m.message);
      }
  }

  // A wrong reading counts once it has stayed so for a few seconds of game time.
  wrong(s, key, bad, message) {
    if (!bad) { this.mismatch.delete(key); return; }
    this.touched.add(key);
    const m = this.mismatch.get(key);
    if (!m || m.message !== message) this.mismatch.set(key, { since: s.time, message });
  }

  // Ten moves changed nothing: every control and car on screen in turn, then Esc, time and hours
  // away; a dead end when none of it moves the game on.
  async tryEverything(before) {
    if (this.hidden) await this.setHidden(false);
    const start = this.fingerprint(before);
    const box = await this.canvasBox();
    const reach = this.reachable(before, box);
    const tries = [...reach.controls.map((b) => ({ kind: "control", name: b.name })),
                   ...reach.cars.map((c) => ({ kind: "car", id: c.id })),
                   { kind: "key", key: "Escape" }, { kind: "wait", ms: 4000 }, { kind: "clock", seconds: 7200 }];
    for (const t of tries) {
      this.moves.push({ ...t, trying: true });
      await this.play(t);
      await sleep(1200);
      const s = await this.state();
      if (this.fingerprint(s) !== start) return;
    }
    await this.finding("dead-end", `nothing on screen moves the game on (tried ${tries.length}: ` +
                                   `${tries.map((t) => t.name || t.id || t.key || t.kind).join(", ")}; visible: ${before.visible.join(", ")})`);
  }

  async run(count, script) {
    await this.open();
    for (let i = 0; i < count; i++) {
      let s = await this.state().catch(() => null);
      let box = await this.canvasBox().catch(() => null);
      if (!s || !box) {
        if (!(await this.running("the last move"))) break;
        continue;
      }
      const m = script ? script[i] : await this.move(s, box);
      if (!m) break;
      const before = this.fingerprint(s);
      this.moves.push(m);
      const screen = Monkey.screen(s);
      this.count(screen);
      if (m.kind === "reload" || (m.kind === "storage") || (m.kind === "clock" && m.reload)) this.count(`reload on ${screen}`);
      let acted;
      try {
        acted = await this.play(m);
      } catch (e) {
        if (/Target (page|closed)|crash/i.test(String(e))) { await this.finding("page-gone", String(e)); break; }
        throw e;
      }
      if (!acted) m.skipped = true;
      if (verbose) console.log(`  ${i + 1}: ${JSON.stringify(m)}`);
      await sleep(250);
      s = await this.state().catch(() => null);
      box = await this.canvasBox().catch(() => null);
      if (!box) continue;
      await this.check(s, box);
      if (!s) continue;
      if (this.fingerprint(s) === before && !this.hidden) {
        if (++this.quiet >= 10) {
          this.quiet = 0;
          await this.tryEverything(s);
        }
      } else {
        this.quiet = 0;
      }
      if (this.findings.length >= 5) break;
    }
    const end = await this.state().catch(() => null);
    await this.close();
    return end;
  }
}

async function main() {
  fs.mkdirSync(artefacts, { recursive: true });
  const server = await serve(webDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: findChromium(), headless: true,
    args: chromiumArgs,
  });
  const all = [];
  const seen = {};
  const started = Date.now();
  let moves = 0;
  try {
    const runs = [];
    if (replayFile) {
      const lines = fs.readFileSync(replayFile, "utf8").split("\n").filter(Boolean).map((l) => JSON.parse(l));
      runs.push({ seed: lines[0].seed, size: lines[0].size,
                  script: lines.slice(1).filter((m) => !m.trying && m.kind !== "start") });
    } else {
      seeds.forEach((seed, i) => runs.push({ seed, size: sizeNames[i % sizeNames.length] }));
    }
    for (const run of runs) {
      const t0 = Date.now();
      const monkey = new Monkey(browser, url, run.seed, run.size, (l) => console.log(l));
      const end = await monkey.run(run.script ? run.script.length : moveCount, run.script);
      moves += monkey.moves.length;
      all.push(...monkey.findings);
      const where = end ? `scene ${end.scene}, "Level no" ${end.prefs["Level no"] ?? "-"}, ${end.prefs.Coin ?? 0} coins` : "no game";
      console.log(`seed ${run.seed} (${run.size}): ${monkey.moves.length} moves in ${((Date.now() - t0) / 1000).toFixed(0)} s, ` +
                  `${monkey.findings.length} finding(s); ended on ${where}`);
      console.log(`  moves by screen: ${Object.entries(monkey.seen).map(([k, n]) => `${k} ${n}`).join(", ")}`);
      for (const [k, n] of Object.entries(monkey.seen)) seen[k] = (seen[k] || 0) + n;
    }
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`monkey: ${moves} moves in ${((Date.now() - started) / 1000).toFixed(0)} s, ${all.length} finding(s)`);
  console.log(`  moves by screen: ${Object.entries(seen).map(([k, n]) => `${k} ${n}`).join(", ")}`);
  if (all.length) {
    console.error(`FAILED: ${all.map((f) => `seed ${f.seed} (${f.size}) ${f.check}: ${f.message}`).join("\n")}`);
    process.exit(1);
  }
  console.log("passed");
}

main().catch((e) => {
  console.error(`FAILED: ${e.stack || e}`);
  process.exit(1);
});
