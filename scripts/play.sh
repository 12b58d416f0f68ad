#!/usr/bin/env bash
# Builds and starts the game: the window build when there is a display, else level 1 played in
# the headless simulator. Options are passed on to the window build (see README.md);
# --interactive runs the simulator and lets you type the moves.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/deps-desktop.sh
jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$jobs" --target zorvane-sim
# The window build exists only where GLFW and GL ES are found; the simulator always does.
cmake --build build/release -j "$jobs" --target zorvane >/dev/null 2>&1 || true
window=build/release/app/desktop/zorvane
sim=build/release/app/sim/zorvane-sim

if [ "${1:-}" != "--interactive" ] && [ -x "$window" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$window" "$@"
fi

if [ "${1:-}" = "--interactive" ]; then
  cat <<'TXT'
Zorvane in the headless simulator. Type one command a line, then Ctrl-D:
  wait 2          let the loading screen hand over to the game
  tap red2        tap a car (level 1 has red1, red2, red3)
  idle            let the cars finish driving and boarding
  click NAME      press an on-screen button, e.g. click PlayButton
  dump            print the whole game state as JSON
TXT
  exec "$sim" --trace
fi

echo "No display for the game window (run this from a desktop session, or under xvfb-run)."
echo "To play in a browser instead: scripts/build-web.sh && scripts/serve-web.sh, then open"
echo "http://127.0.0.1:8080/. Meanwhile, level 1 played in the headless simulator:"
exec "$sim" --trace tests/scenarios/level01.sim
