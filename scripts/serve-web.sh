#!/usr/bin/env bash
# Serves the browser build (scripts/build-web.sh makes it) on 127.0.0.1 only, compressed (brotli
# or gzip, as the browser accepts) and revalidated by ETag, with tests/web/serve.js.
# Usage: scripts/serve-web.sh [PORT]    (default 8080), then open http://127.0.0.1:PORT/
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
port="${1:-8080}"
case "$port" in
  ''|*[!0-9]*) echo "usage: scripts/serve-web.sh [PORT]" >&2; exit 2 ;;
esac
web="$root/build/web"
if [ ! -f "$web/index.html" ] || [ ! -f "$web/zorvane.wasm" ]; then
  echo "no browser build in $web: run scripts/build-web.sh first" >&2
  exit 1
fi
if ! command -v node >/dev/null 2>&1; then
  echo "serve-web.sh needs node (Debian package nodejs; scripts/build-web.sh installs it)" >&2
  exit 1
fi
echo "Zorvane: http://127.0.0.1:$port/  (Ctrl-C stops)"
exec node "$root/tests/web/serve.js" "$web" "$port"
