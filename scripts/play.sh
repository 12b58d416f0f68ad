#!/usr/bin/env bash
# Builds and starts the game.
# There is no window or browser front end yet: this plays level 1 in the headless simulator and
# prints what happens. Pass --interactive to type the moves yourself.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/deps.sh
jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$jobs" --target zorvane-sim
sim=build/release/app/sim/zorvane-sim

if [ "${1:-}" = "--interactive" ]; then
  cat <<'TXT'
Zorvane runs headless for now (the window and browser builds are still to come).
Type one command a line, then Ctrl-D:
  wait 2          let the loading screen hand over to level 1
  tap red2        tap a car (level 1 has red1, red2, red3)
  idle            let the cars finish driving and boarding
  click NAME      press an on-screen button, e.g. click notNowButton
  dump            print the whole game state as JSON
TXT
  exec "$sim" --trace
fi

echo "Zorvane runs headless for now; playing level 1 from tests/scenarios/level01.sim."
echo "Run scripts/play.sh --interactive to type the moves yourself."
exec "$sim" --trace tests/scenarios/level01.sim
