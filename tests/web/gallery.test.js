// The browser build's gallery: plays tests/gallery/gallery.script on a phone-shaped page
// (390 x 844 points at 3x pixels, touch) in headless Chromium and keeps every shot; fails when a
// line could not act or a shot is missing. Clicks and taps go through the page's pointer events
// where the game says the button or car is.
// Usage: node gallery.test.js WEB_DIR [ARTEFACT_DIR]    (chromium from PATH or $CHROMIUM)
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { chromium } = require("playwright-core");
const { serve } = require("./serve.js");
const { findChromium, chromiumArgs, sleep, state } = require("./browser.js");

const webDir = path.resolve(process.argv[2] || path.join(__dirname, "../../build/web"));
const artefacts = path.resolve(process.argv[3] || path.join(__dirname, "../../build/gallery/web"));
const script = fs.readFileSync(path.join(__dirname, "../gallery/gallery.script"), "utf8").split("\n");

// The cars on screen (a car gone or still queued has no place on it).
const onScreen = (s) => s.cars.filter((c) => c.x !== null);

async function clickCanvas(page, x, y) {
  const p = await page.evaluate(([cx, cy]) => window.zorvane.toPage(cx, cy), [x, y]);
  await page.mouse.click(p.x, p.y);
}

// Software GL in a headless browser runs behind the game's own clock: a button the simulator
// finds at once may still be on its way in, so a click waits for it a little.
async function click(page, name) {
  const end = Date.now() + 3000;
  while (Date.now() < end) {
    const b = (await state(page)).buttons.find((x) => x.name === name && x.clickable);
    if (b) return clickCanvas(page, b.x, b.y).then(() => true);
    await sleep(100);
  }
  return false;
}

async function tap(page, id) {
  const car = onScreen(await state(page)).find((c) => c.id === id);
  if (!car) return false;
  await clickCanvas(page, car.x, car.y);
  return true;
}

async function frames(page, n) {
  const start = (await state(page)).frame;
  while ((await state(page)).frame < start + n) await sleep(20);
}

// Until the cars on screen have kept still for a second (the page does not say more).
async function idle(page, maxSeconds) {
  const end = Date.now() + maxSeconds * 1000;
  let last = "", stillSince = Date.now();
  while (Date.now() < end) {
    const s = await state(page);
    const now = JSON.stringify(onScreen(s).map((c) => [c.id, Math.round(c.x), Math.round(c.y)]));
    if (now !== last) { last = now; stillSince = Date.now(); }
    else if (Date.now() - stillSince > 1000) return;
    await sleep(150);
  }
}

async function main() {
  fs.mkdirSync(artefacts, { recursive: true });
  for (const f of fs.readdirSync(artefacts)) if (f.endsWith(".png")) fs.unlinkSync(path.join(artefacts, f));
  const server = await serve(webDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const userData = fs.mkdtempSync(path.join(os.tmpdir(), "zorvane-chromium-"));
  const context = await chromium.launchPersistentContext(userData, {
    executablePath: findChromium(), headless: true,
    args: chromiumArgs,
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
  });
  const missed = [];
  const shots = [];
  try {
    const page = context.pages()[0] || (await context.newPage());
    // Saved progress to start from, written as the game's storage keeps it.
    const sets = script.map((l) => l.replace(/#.*/, "").trim()).filter((l) => l.startsWith("set "))
        .map((l) => l.slice(4)).map((kv) => [kv.slice(0, kv.lastIndexOf("=")), kv.slice(kv.lastIndexOf("=") + 1)]);
    await page.addInitScript((kvs) => {
      if (sessionStorage.getItem("zvGallerySet")) return;
      sessionStorage.setItem("zvGallerySet", "1");
      for (const [k, v] of kvs) localStorage.setItem("zorvane:" + encodeURIComponent(k), "i:" + v);
    }, sets);
    await page.goto(url);
    await page.waitForFunction(() => window.zorvane && window.zorvane.state().frame > 0, null, { timeout: 60000 });
    for (const [i, raw] of script.entries()) {
      const line = raw.replace(/#.*/, "").trim();
      if (!line || line.startsWith("set ")) continue;
      const [cmd, ...rest] = line.split(/\s+/);
      const arg = rest.join(" ");
      let ok = true;
      if (cmd === "wait") await sleep(Number(arg) * 1000);
      else if (cmd === "frames") await frames(page, Number(arg));
      else if (cmd === "idle") await idle(page, arg ? Number(arg) : 30);
      else if (cmd === "click") ok = await click(page, arg);
      else if (cmd === "tap") ok = await tap(page, arg);
      else if (cmd === "key") await page.keyboard.press(arg === "escape" ? "Escape" : "Enter");
      else if (cmd === "shot") {
        await page.screenshot({ path: path.join(artefacts, `${arg}.png`) });
        shots.push(arg);
      } else throw new Error(`gallery.script:${i + 1}: unknown line "${cmd}"`);
      if (!ok) missed.push(`gallery.script:${i + 1}: ${line}`);
    }
  } finally {
    await context.close();
    server.close();
  }
  const absent = shots.filter((s) => !fs.existsSync(path.join(artefacts, `${s}.png`)));
  console.log(`gallery: ${shots.length - absent.length} shots in ${artefacts}`);
  if (missed.length || absent.length)
    throw new Error(`lines that could not act:\n${missed.join("\n")}\nmissing shots: ${absent.join(", ")}`);
}

main().catch((e) => {
  console.error(e.message || e);
  process.exit(1);
});
