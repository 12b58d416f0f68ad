#!/usr/bin/env bash
# Without HOME or XDG_DATA_HOME there is no folder for saved progress: the window build still
# plays (in memory) and says so, rather than refusing to start.
# Usage: tests/desktop/no_home.sh ZORVANE_BINARY BUILD_DIR
set -uo pipefail
bin="$1"
out="$2/desktop-no-home"
rm -rf "$out"
mkdir -p "$out"
run=(env -u HOME -u XDG_DATA_HOME "$(dirname "${BASH_SOURCE[0]}")/display.sh" 1280x1024x24 "$bin" --autotest "$out/shot.png")
"${run[@]}" >"$out/log.txt" 2>&1
status=$?
cat "$out/log.txt"
if [ "$status" -ne 0 ]; then
  echo "no-home check: the game did not play without a data folder (exit $status)" >&2
  exit 1
fi
if ! grep -q 'playing in memory' "$out/log.txt"; then
  echo "no-home check: the game did not say it plays without saving" >&2
  exit 1
fi
echo "no-home check: played in memory and said so"
