// A static file server for the browser build, on 127.0.0.1 only: scripts/serve-web.sh and the
// browser tests use it. Text and binary downloads go compressed (brotli where the browser takes
// it, else gzip) with the matching Content-Encoding; every file carries an ETag and is revalidated
// (Cache-Control: no-cache), so a browser re-downloads only what changed.
// Usage: node serve.js DIR [PORT]   (PORT 0: any free port; the chosen port is printed)
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".json": "application/json",
  ".webmanifest": "application/manifest+json",
};
// PNG is compressed already.
const compressible = new Set([".html", ".js", ".wasm", ".data", ".json", ".webmanifest"]);

// Compressed bodies, by file, its change time and size, and encoding: made once per build.
const packed = new Map();
function encode(real, stat, body, encoding) {
  const key = `${real}|${stat.mtimeMs}|${stat.size}|${encoding}`;
  let out = packed.get(key);
  if (!out) {
    out = encoding === "br"
      ? zlib.brotliCompressSync(body, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                                                  [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length } })
      : zlib.gzipSync(body, { level: 9 });
    for (const k of packed.keys()) if (k.startsWith(real + "|")) packed.delete(k);
    packed.set(key, out);
  }
  return out;
}

function chooseEncoding(accept) {
  const offered = String(accept || "").split(",").map((s) => s.trim().split(";")[0]);
  if (offered.includes("br")) return "br";
  if (offered.includes("gzip")) return "gzip";
  return null;
}

function serve(dir, port) {
  const root = fs.realpathSync(dir);
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith("/")) rel += "index.html";
    // Only files inside the folder: resolve, then check the real path still starts there.
    const wanted = path.resolve(root, "." + rel);
    fs.realpath(wanted, (err, real) => {
      if (err || (real !== root && !real.startsWith(root + path.sep))) {
        res.writeHead(404).end();
        return;
      }
      fs.stat(real, (err1, stat) => {
        if (err1 || !stat.isFile()) {
          res.writeHead(404).end();
          return;
        }
        const ext = path.extname(real);
        const encoding = compressible.has(ext) ? chooseEncoding(req.headers["accept-encoding"]) : null;
        const etag = `"${stat.size}-${Math.floor(stat.mtimeMs)}${encoding ? "-" + encoding : ""}"`;
        const headers = {
          "Content-Type": types[ext] || "application/octet-stream",
          "Cache-Control": "no-cache",
          "ETag": etag,
          "Vary": "Accept-Encoding",
        };
        for (const [k, v] of Object.entries(headers)) res.setHeader(k, v);
        if (req.headers["if-none-match"] === etag) {
          res.writeHead(304).end();
          return;
        }
        fs.readFile(real, (err2, body) => {
          if (err2) {
            res.writeHead(404).end();
            return;
          }
          if (encoding) body = encode(real, stat, body, encoding);
          if (encoding) res.setHeader("Content-Encoding", encoding);
          res.setHeader("Content-Length", body.length);
          res.writeHead(200);
          res.end(req.method === "HEAD" ? undefined : body);
        });
      });
    });
  });
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}

module.exports = { serve };

if (require.main === module) {
  const dir = process.argv[2];
  const port = Number(process.argv[3] || 8080);
  if (!dir || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error("usage: node serve.js DIR [PORT]");
    process.exit(2);
  }
  serve(dir, port).then((s) => console.log(`serving ${dir} on http://127.0.0.1:${s.address().port}/ (compressed)`));
}
