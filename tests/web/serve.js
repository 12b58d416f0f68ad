// A static file server for the browser build, on 127.0.0.1 only. Used by the browser test and by
// scripts/serve-web.sh where python3 is missing.
// Usage: node serve.js DIR [PORT]   (PORT 0: any free port; the chosen port is printed)
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".json": "application/json",
};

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
      fs.readFile(real, (err2, body) => {
        if (err2) {
          res.writeHead(404).end();
          return;
        }
        res.writeHead(200, {
          "Content-Type": types[path.extname(real)] || "application/octet-stream",
          "Cache-Control": "no-store",
        });
        res.end(body);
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
  serve(dir, port).then((s) => console.log(`serving ${dir} on http://127.0.0.1:${s.address().port}/`));
}
