#!/usr/bin/env bash
# Starts the desktop build under a virtual display (or the current one), lets it click Play and tap
# a car through the pointer path, and keeps the screenshot in the build folder.
# Usage: tests/desktop/autotest.sh ZORVANE_BINARY BUILD_DIR
set -euo pipefail
bin="$1"
out="$2/desktop-autotest"
rm -rf "$out"
mkdir -p "$out/data"
shot="$out/level1.png"

run=("$bin" --data "$out/data" --autotest "$shot")
run=("$(dirname "${BASH_SOURCE[0]}")/display.sh" 1280x1024x24 "${run[@]}")
"${run[@]}"

# The screenshot must be a PNG of the window, not an empty file.
if [ ! -s "$shot" ] || [ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
  echo "autotest: no screenshot at $shot" >&2
  exit 1
fi
# Progress went to the SQLite file in the data folder given.
if [ ! -s "$out/data/progress.db" ]; then
  echo "autotest: no saved progress in $out/data" >&2
  exit 1
fi
echo "autotest: screenshot kept at $shot"
