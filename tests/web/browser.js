// What the browser tests share: finding the browser, waiting, and reading the game's picture.
"use strict";
const { execFileSync } = require("child_process");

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

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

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

module.exports = { findChromium, sleep, colours };
