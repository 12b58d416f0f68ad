// The daily level is the same in the browser as in the native build: the page makes the level of
// each date below and its bytes hash to the values the native test pins
// (tests/levels/daily_test.cpp); with the native level tool given, its output for each date must
// be the very same bytes too.
// Usage: node daily.test.js WEB_DIR [ARTEFACT_DIR]    (chromium from PATH or $CHROMIUM;
//        $ZV_LEVELS_TOOL: the native zorvane-levels, $ZV_CONTENT: its content folder)
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { chromium } = require("playwright-core");
const { serve } = require("./serve.js");
const { findChromium, chromiumArgs } = require("./browser.js");

const webDir = path.resolve(process.argv[2] || path.join(__dirname, "../../build/web"));

// FNV-1a over 64 bits, as the native test hashes the level text (with its starting value).
function fnv(bytes) {
  let h = 1469598103934665603n;
  for (const b of bytes) h = ((h ^ BigInt(b)) * 0x100000001b3n) & 0xffffffffffffffffn;
  return h;
}

// A Monday (the easy end of the week), a Thursday and a Saturday.
const pinned = [
  { date: "2026-12-21", hash: 0x711be66ed3d1218fn },
  { date: "2026-12-24", hash: 0x8c403299bf5f3383n },
  { date: "2026-12-26", hash: 0x15bdb2a49843023dn },
];

async function main() {
  const server = await serve(webDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const userData = fs.mkdtempSync(path.join(os.tmpdir(), "zorvane-chromium-"));
  const context = await chromium.launchPersistentContext(userData, {
    executablePath: findChromium(), headless: true, viewport: { width: 540, height: 960 },
    args: chromiumArgs,
  });
  const errors = [];
  const failures = [];
  try {
    const page = context.pages()[0] || (await context.newPage());
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.goto(url);
    await page.waitForFunction(() => window.zorvane && window.zorvane.state().frame > 10, null, { timeout: 60000 });
    const seen = new Set();
    for (const { date, hash } of pinned) {
      const [y, m, d] = date.split("-").map(Number);
      const text = await page.evaluate(([a, b, c]) => window.zorvane.daily(a, b, c), [y, m, d]);
      const bytes = Buffer.from(text, "utf8");
      const got = fnv(bytes);
      console.log(`${date}: ${bytes.length} bytes, fnv ${got.toString(16)}`);
      if (!text.includes('"cars"')) failures.push(`${date}: the page made no level file: ${text.slice(0, 80)}`);
      if (got !== hash) failures.push(`${date}: the browser's level hashes to ${got.toString(16)}, the native build's to ${hash.toString(16)}`);
      seen.add(text);
      if (process.env.ZV_LEVELS_TOOL) {
        const args = ["daily", date];
        if (process.env.ZV_CONTENT) args.push("--content", process.env.ZV_CONTENT);
        const native = execFileSync(process.env.ZV_LEVELS_TOOL, args, { stdio: ["ignore", "pipe", "ignore"] });
        if (!native.equals(bytes)) {
          let at = 0;
          while (at < native.length && native[at] === bytes[at]) at++;
          failures.push(`${date}: the native level tool's file differs from the browser's at byte ${at}`);
        }
      }
    }
    if (seen.size !== pinned.length) failures.push("two dates made the same level");
    if (errors.length) failures.push(`the page reported errors:\n${errors.join("\n")}`);
    if (failures.length) throw new Error(failures.join("\n"));
    console.log("passed");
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
