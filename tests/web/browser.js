// What the browser tests share: finding and starting the browser, running named cases, waiting,
// and reading the game's picture.
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const { chromium } = require("playwright-core");
const { serve } = require("./serve.js");

// Chromium from $CHROMIUM, else the first of the usual names on PATH.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", 'command -v "$0"', name], { encoding: "utf8" }).trim();
    } catch (e) { /* next */ }
  }
  throw new Error("no chromium on PATH (set CHROMIUM to its full path)");
}

// Headless Chromium drawing WebGL in software, with nothing of its own on the network.
const chromiumArgs = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
                      "--disable-background-networking", "--disable-component-update", "--disable-sync"];

// Serves webDir, starts one browser and runs each case (all, or those named in `only`) as
// run(browser, url); prints each one's result and exits 1 if any failed.
async function runCases(cases, webDir, artefacts, only) {
  fs.mkdirSync(artefacts, { recursive: true });
  const server = await serve(webDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: chromiumArgs });
  const failed = [];
  try {
    for (const [name, run] of Object.entries(cases)) {
      if (only.length && !only.includes(name)) continue;
      try {
        await run(browser, url);
        console.log(`${name}: passed`);
      } catch (e) {
        console.log(`${name}: FAILED: ${e.message || e}`);
        failed.push(name);
      }
    }
  } finally {
    await browser.close();
    server.close();
  }
  if (failed.length) {
    console.error(`FAILED: ${failed.join(", ")}`);
    process.exit(1);
  }
  console.log("passed");
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// What the game reports of itself (scene, texts, buttons, saved progress).
const state = (page) => page.evaluate(() => window.zorvane.state());

// Until the game draws frames; `what` names the moment in the error.
const running = (page, what = "the page") => page.waitForFunction(
    () => window.zorvane && window.zorvane.state() && window.zorvane.state().frame > 10, null, { timeout: 60000 })
  .catch(() => { throw new Error(`${what}: the game never ran`); });

async function waitFor(page, what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  let s;
  while (Date.now() < end) {
    s = await state(page);
    if (test(s)) return s;
    await sleep(150);
  }
  throw new Error(`timed out waiting for ${what}; visible: ${s && s.visible.join(", ")}`);
}

// The named control when it takes presses.
const clickable = (s, name) => s.buttons.find((b) => b.name === name && b.clickable);

// How many colours the game's last picture holds, sampled at size × size (a lost context gives one).
const colours = (page, size) => page.evaluate(async (size) => {
  const img = new Image();
  img.src = document.getElementById("canvas").toDataURL();
  await img.decode();
  const t = document.createElement("canvas");
  t.width = t.height = size;
  const g = t.getContext("2d");
  g.drawImage(img, 0, 0, size, size);
  const d = g.getImageData(0, 0, size, size).data, seen = new Set();
  for (let i = 0; i < d.length; i += 4) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
  return seen.size;
}, size);

module.exports = { findChromium, chromiumArgs, runCases, sleep, state, running, waitFor, clickable, colours };
