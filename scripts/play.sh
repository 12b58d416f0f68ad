#!/usr/bin/env bash
# Builds (when something changed) and starts the game: the window build when there is a display,
# else level 1 played in the headless simulator. Options are passed on to the window build (see
# README.md); --interactive runs the simulator and lets you type the moves.
# ZV_BUILD_DIR picks the build folder (default build/release).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

dir="${ZV_BUILD_DIR:-build/release}"
interactive=0
[ "${1:-}" = "--interactive" ] && interactive=1
display=0
{ [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && display=1

# Said before anything is built, so nobody waits a minute to learn it.
if [ "$interactive" = 0 ] && [ "$display" = 0 ]; then
  echo "No display for the game window (run this from a desktop session, or under xvfb-run)."
  echo "To play in a browser instead: scripts/build-web.sh && scripts/serve-web.sh, then open"
  echo "http://127.0.0.1:8080/. Meanwhile, level 1 played in the headless simulator:"
fi

jobs="$(nproc 2>/dev/null || echo 2)"
# Packages and configuration only the first time; after that the build regenerates itself when a
# CMake file changes, and an up-to-date build is a quick no-op.
if [ ! -f "$dir/CMakeCache.txt" ]; then
  bash scripts/deps-desktop.sh
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
build() { cmake --build "$dir" -j "$jobs" --target "$1" >"$dir/play-build.log" 2>&1; }
window="$dir/app/desktop/zorvane"
sim="$dir/app/sim/zorvane-sim"

if [ "$interactive" = 0 ] && [ "$display" = 1 ]; then
  # The window build exists only where GLFW and GL ES are found; else the simulator plays.
  if build zorvane && [ -x "$window" ]; then
    exec "$window" "$@"
  fi
  echo "The window build is not available here (scripts/deps-desktop.sh installs what it needs);"
  echo "level 1 played in the headless simulator instead:"
fi
build zorvane-sim || { tail -n 40 "$dir/play-build.log" >&2; exit 1; }

if [ "$interactive" = 1 ]; then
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
exec "$sim" --trace tests/scenarios/level01.sim
