#!/usr/bin/env bash
# scripts/play.sh without a display, on a build that is up to date: its first words say there is
# no display, it relinks nothing, and the simulator plays level 1 to the win.
# Usage: tests/packaging/play_test.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
sim="$build/app/sim/zorvane-sim"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
fail() { echo "play test: $*" >&2; cat "$out" >&2; exit 1; }

before="$(stat -c %Y.%s "$sim")"
start=$(date +%s)
env -u DISPLAY -u WAYLAND_DISPLAY ZV_BUILD_DIR="$build" bash "$root/scripts/play.sh" >"$out" 2>&1 || fail "play.sh failed"
took=$(( $(date +%s) - start ))
head -n 1 "$out" | grep -q '^No display for the game window' || fail "the first line does not say there is no display"
[ "$(stat -c %Y.%s "$sim")" = "$before" ] || fail "play.sh rebuilt the simulator with nothing changed"
grep -q '] win$' "$out" || fail "level 1 was not played to the win"
echo "play test: passed in ${took}s"
