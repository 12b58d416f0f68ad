// The browser build as an installable, offline game, in headless Chromium: the first visit on a
// slow line shows a loading bar that fills as the files arrive, downloads under 500 KB compressed,
// asks once for persistent storage and leaves the game in the service worker's cache; a second
// start with the server gone plays from there; a new build on the server replaces the cached one.
// Usage: node offline.test.js WEB_DIR [ARTEFACT_DIR]    (chromium from PATH or $CHROMIUM)
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { chromium } = require("playwright-core");
const { serve } = require("./serve.js");
const { findChromium, chromiumArgs, sleep, running } = require("./browser.js");

const root = path.resolve(__dirname, "../..");
const webDir = path.resolve(process.argv[2] || path.join(root, "build/web"));
const artefacts = path.resolve(process.argv[3] || path.join(os.tmpdir(), "zorvane-web-test"));
const kLimit = 500 * 1024;


async function until(what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    last = await test();
    if (last) return last;
    await sleep(200);
  }
  throw new Error(`timed out waiting for ${what}`);
}

const cacheNames = (page) => page.evaluate(() => caches.keys());

// Stops the server for good, open connections included.
async function stop(server) {
  server.closeAllConnections();
  await new Promise((r) => server.close(r));
}

async function main() {
  fs.mkdirSync(artefacts, { recursive: true });
  // A copy of the build, so that the test can put a newer build in its place.
  const site = fs.mkdtempSync(path.join(os.tmpdir(), "zorvane-site-"));
  fs.cpSync(webDir, site, { recursive: true });
  const version = JSON.parse(fs.readFileSync(path.join(site, "version.json"), "utf8")).version;
  let server = await serve(site, 0);
  const port = server.address().port;
  // Every body byte the server sends, the service worker's own requests included.
  const sent = { bytes: 0, full: 0, revalidated: 0 };
  server.on("request", (req, res) => res.on("finish", () => {
    sent.bytes += Number(res.getHeader("content-length") || 0);
    if (res.statusCode === 200) sent.full++;
    if (res.statusCode === 304) sent.revalidated++;
  }));
  const url = `http://127.0.0.1:${port}/`;
  const userData = fs.mkdtempSync(path.join(os.tmpdir(), "zorvane-chromium-"));
  const context = await chromium.launchPersistentContext(userData, {
    executablePath: findChromium(), headless: true, viewport: { width: 540, height: 960 },
    args: chromiumArgs,
  });
  // Counts the page's requests for persistent storage across loads.
  await context.addInitScript(() => {
    const s = navigator.storage;
    if (!s || !s.persist) return;
    const ask = s.persist.bind(s);
    s.persist = () => {
      localStorage.setItem("test:persist-calls", String(Number(localStorage.getItem("test:persist-calls") || 0) + 1));
      return ask();
    };
  });
  const errors = [];
  try {
    const page = context.pages()[0] || (await context.newPage());
    page.on("pageerror", (e) => errors.push(String(e)));

    // First visit, on a line of 200 KB/s.
    const responses = [];
    const onResponse = (r) => responses.push(r);
    page.on("response", onResponse);
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions",
                   { offline: false, latency: 40, downloadThroughput: 200 * 1024, uploadThroughput: 200 * 1024 });
    await page.goto(url, { waitUntil: "commit" });
    const samples = [];
    let shot = false;
    for (let i = 0; i < 600; i++) {
      const s = await page.evaluate(() => {
        const loader = document.getElementById("loader"), bar = document.getElementById("bar");
        return { shown: !!loader && loader.style.display !== "none" && bar.offsetWidth > 0,
                 pct: bar ? Number(bar.getAttribute("aria-valuenow")) : 0,
                 fill: bar ? document.getElementById("fill").offsetWidth / bar.offsetWidth : 0,
                 running: !!(window.zorvane && window.zorvane.state().frame > 10) };
      }).catch(() => null);  // the page is still being replaced
      if (s) {
        if (s.running) break;
        samples.push(s);
        if (!shot && s.shown && s.pct > 20 && s.pct < 80) {
          await page.screenshot({ path: path.join(artefacts, "loading.png") });
          shot = true;
        }
      }
      await sleep(100);
    }
    await running(page);
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    page.off("response", onResponse);
    const between = samples.filter((s) => s.shown && s.pct > 0 && s.pct < 100);
    console.log(`loading bar: ${samples.map((s) => s.pct).join(" ")}`);
    if (between.length < 2) throw new Error("the loading bar was not seen between empty and full");
    for (let i = 1; i < samples.length; i++)
      if (samples[i].pct < samples[i - 1].pct) throw new Error("the loading bar went back");
    // The fill slides to each new value in 0.1 s: on a busy machine a sample may catch it on its
    // way there, between the value before and the value now, but never outside them.
    for (let i = 0; i < samples.length; i++) {
      const s = samples[i];
      if (!(s.shown && s.pct > 0 && s.pct < 100)) continue;
      const from = i > 0 ? samples[i - 1].pct : 0;
      if (s.fill < Math.min(from, s.pct) / 100 - 0.1 || s.fill > Math.max(from, s.pct) / 100 + 0.1)
        throw new Error(`the bar's fill (${s.fill.toFixed(2)}) is outside its values ${from} and ${s.pct}`);
    }

    // What came over the line, compressed.
    let total = 0;
    const lines = [];
    for (const r of responses) {
      const sizes = await r.request().sizes();
      const name = new URL(r.url()).pathname.slice(1) || "index.html";
      total += sizes.responseBodySize + sizes.responseHeadersSize;
      lines.push(`${name} ${sizes.responseBodySize} ${r.headers()["content-encoding"] || "-"}`);
      if (/\.(wasm|data|js)$/.test(name) && !r.headers()["content-encoding"])
        throw new Error(`${name} came uncompressed`);
    }
    console.log(`first visit: ${lines.join(", ")}; ${total} bytes in all`);
    if (!lines.some((l) => l.startsWith("zorvane.wasm "))) throw new Error("the wasm download was not seen");
    if (total >= kLimit) throw new Error(`the first visit downloads ${total} bytes, over ${kLimit}`);

    // Persistent storage asked for once; the game cached whole under this build's name.
    if (await page.evaluate(() => localStorage.getItem("test:persist-calls")) !== "1")
      throw new Error("persistent storage was not asked for on the first start");
    const files = JSON.parse(fs.readFileSync(path.join(site, "version.json"), "utf8")).sizes;
    await until("the service worker to cache the game", async () => {
      const n = await page.evaluate(async (v) => {
        if (!navigator.serviceWorker.controller) return 0;
        const c = await caches.open("zorvane-" + v);
        return (await c.keys()).length;
      }, version);
      return n >= Object.keys(files).length + 1;
    }, 30);

    // Installable as the browser judges it, and laid out in the safe area of a notched phone.
    const installable = await cdp.send("Page.getInstallabilityErrors");
    if (installable.installabilityErrors.length)
      throw new Error(`not installable: ${JSON.stringify(installable.installabilityErrors)}`);
    const manifest = await cdp.send("Page.getAppManifest");
    if (manifest.errors.length) throw new Error(`the manifest has errors: ${JSON.stringify(manifest.errors)}`);
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => { window.dispatchEvent(new Event("resize")); r(); })));
    const box = await page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return { top: r.top, bottom: r.bottom, left: r.left, right: r.right, width: r.width, height: r.height };
    });
    // It fills the safe area: no bars beside or above it.
    if (Math.abs(box.top - 47) > 0.5 || Math.abs(box.bottom - (960 - 34)) > 0.5 || box.left > 0.5 || box.right < 540 - 0.5)
      throw new Error(`the game does not fill the safe area: ${JSON.stringify(box)}`);
    await page.screenshot({ path: path.join(artefacts, "safe-area.png") });
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: {} });

    // The service worker's caching revalidated what the page had just downloaded.
    console.log(`server sent ${sent.bytes} body bytes (${sent.full} full, ${sent.revalidated} revalidated)`);
    if (sent.bytes >= kLimit) throw new Error(`the first visit took ${sent.bytes} bytes from the server, over ${kLimit}`);

    // Second start, with no server at all.
    await stop(server);
    await context.setOffline(true);
    await page.reload();
    await running(page);
    await page.waitForFunction(() => window.zorvane.state().buttons.some((b) => b.name === "PlayButton" && b.clickable), null,
                               { timeout: 30000 }).catch(() => { throw new Error("offline, the menu did not come up"); });
    await page.screenshot({ path: path.join(artefacts, "offline.png") });
    if (await page.evaluate(() => localStorage.getItem("test:persist-calls")) !== "1")
      throw new Error("persistent storage was asked for again");
    console.log("offline start: the game runs from the cache");

    // A new build on the server: the page changes and the stamp names it anew, as the build does.
    const html = path.join(site, "index.html");
    fs.writeFileSync(html, fs.readFileSync(html, "utf8").replace("</body>", "<!-- next build -->\n</body>"));
    execFileSync("cmake", [`-DOUT=${site}`, `-DSW=${path.join(root, "app/web/sw.js")}`, "-P",
                           path.join(root, "cmake/WebStamp.cmake")]);
    const next = JSON.parse(fs.readFileSync(path.join(site, "version.json"), "utf8")).version;
    if (next === version) throw new Error("the stamp did not change with the page");
    await context.setOffline(false);
    server = await serve(site, port);
    await page.reload();
    await running(page);
    await until("the new build to replace the cached one", async () => {
      const keys = await cacheNames(page);
      return keys.includes("zorvane-" + next) && !keys.includes("zorvane-" + version);
    }, 30);
    await stop(server);
    await context.setOffline(true);
    await page.reload();
    await running(page);
    const now = await page.evaluate(() => [window.zorvaneVersion, document.documentElement.outerHTML.includes("next build")]);
    if (now[0] !== next || !now[1]) throw new Error(`offline after the update the page is ${now[0]}, not ${next}`);
    console.log(`update: ${version} -> ${next}, played offline`);
    if (errors.length) throw new Error(`the page reported errors:\n${errors.join("\n")}`);
    console.log("passed");
  } finally {
    await context.close();
    server.close();
    fs.rmSync(userData, { recursive: true, force: true });
    fs.rmSync(site, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`FAILED: ${e.stack || e}`);
  process.exit(1);
});
