#!/usr/bin/env bash
# Builds the browser version into build/web/ (index.html, zorvane.js, zorvane.wasm, zorvane.data,
# the manifest, icons, service worker and version.json) with Debian's emscripten, installing it,
# what its optimiser needs and the font cutter (fonttools) when missing.
# Usage: scripts/build-web.sh      then scripts/serve-web.sh to play it
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/deps.sh emscripten node-acorn nodejs libglm-dev nlohmann-json3-dev libstb-dev python3 fonttools

# emscripten's JavaScript optimiser loads acorn from Debian's node modules.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# The header-only libraries, seen by emscripten without the rest of /usr/include.
third="$root/build/web-obj/third-party"
mkdir -p "$third"
for d in glm nlohmann stb; do
  [ -e "$third/$d" ] || ln -s "/usr/include/$d" "$third/$d"
done

emcmake cmake -S app/web -B build/web-obj -DZV_WEB_THIRD_PARTY="$third" -DZV_WEB_OUT="$root/build/web" >/dev/null
cmake --build build/web-obj -j "${ZV_JOBS:-$(nproc 2>/dev/null || echo 2)}"
echo "browser build: $root/build/web (serve it with scripts/serve-web.sh)"
