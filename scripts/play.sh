#!/usr/bin/env bash
# Builds and starts the game.
# There is no window or browser front end yet: this runs the headless demo, which plays a small
# scene at a fixed frame time and prints what happens.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/deps.sh
jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$jobs" --target zorvane-demo
echo "Zorvane has no window yet; running the headless demo (the desktop and browser builds come later)."
exec build/release/app/demo/zorvane-demo "$@"
