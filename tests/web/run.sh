#!/usr/bin/env bash
# The browser test: builds the browser version (scripts/build-web.sh), installs playwright-core
# into tests/web/node_modules and Debian's chromium when missing, then runs one browser test in
# headless Chromium: play.test.js (level 1 played) unless another is named.
# Usage: tests/web/run.sh [ARTEFACT_DIR] [TEST.js]   (screenshots go there)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
artefacts="${1:-$root/build/web-test}"
test="${2:-play.test.js}"

if [ -z "${CHROMIUM:-}" ] && ! command -v chromium >/dev/null 2>&1; then
  bash "$root/scripts/deps.sh" chromium
fi
bash "$root/scripts/build-web.sh"
if [ ! -d "$here/node_modules/playwright-core" ]; then
  # Only the driver: it uses the system's chromium and never downloads a browser of its own.
  (cd "$here" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi
exec node "$here/$test" "$root/build/web" "$artefacts"
