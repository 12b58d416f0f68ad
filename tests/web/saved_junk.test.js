// Saved progress edited by hand in the browser's storage panel, from a cold page load in headless
// Chromium: a saved countdown that is not a number ("f:NaN", which only local storage can hold)
// with lives missing still counts down to the next life.
// Usage: node saved_junk.test.js WEB_DIR [ARTEFACT_DIR] [CASE...]    (chromium from PATH or $CHROMIUM)
"use strict";
const os = require("os");
const path = require("path");
const { runCases, sleep, state, running } = require("./browser.js");

const webDir = path.resolve(process.argv[2] || path.join(__dirname, "../../build/web"));
const artefacts = path.resolve(process.argv[3] || path.join(os.tmpdir(), "zorvane-web-test"));
const only = process.argv.slice(4);

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };


// The stored text of a moment as the game writes it: 100 ns ticks since year 1, local kind.
function binaryDate(unixMs) {
  const v = (BigInt(unixMs) * 10000n + 621355968000000000n) | (1n << 63n);
  return (v - (1n << 64n)).toString();
}

const cases = {
  async countdownNotANumber(browser, url) {
    const context = await browser.newContext(phone);
    try {
      const page = await context.newPage();
      await page.goto(url);
      await running(page);
      // Three lives, the last lost ten minutes ago, and a countdown saved as NaN.
      await page.evaluate((loss) => {
        localStorage.setItem("zorvane:CurrentLives", "i:3");
        localStorage.setItem("zorvane:TimeStartRegenerating", "s:" + loss);
        localStorage.setItem("zorvane:regenerationTimer", "f:NaN");
      }, binaryDate(Date.now() - 600 * 1000));
      await page.reload();
      await running(page);
      await sleep(2500);
      const a = await state(page);
      await sleep(2200);
      const b = await state(page);
      const shown = [a.texts.lifeManagerText, b.texts.lifeManagerText];
      if (a.prefs.CurrentLives !== 3) throw new Error(`"CurrentLives" is ${a.prefs.CurrentLives}, not 3`);
      if (!shown.every((t) => /^\d\d:\d\d$/.test(t || "")) || shown[0] === shown[1])
        throw new Error(`with 3 lives the countdown shows ${JSON.stringify(shown)}, 2 s apart`);
    } finally {
      await context.close();
    }
  },
};

runCases(cases, webDir, artefacts, only).catch((e) => {
  console.error(`FAILED: ${e.stack || e}`);
  process.exit(1);
});
