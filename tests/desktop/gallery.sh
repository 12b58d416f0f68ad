#!/usr/bin/env bash
# The window build's gallery: plays tests/gallery/gallery.script at 720 x 1280 under a virtual
# display (or the current one) and keeps every shot in BUILD_DIR/gallery/desktop; fails when a
# line could not act or a shot the script names is missing.
# Usage: tests/desktop/gallery.sh ZORVANE_BINARY BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
script="$here/../gallery/gallery.script"
bin="$1"
out="$2/gallery/desktop"
rm -rf "$out" "$2/gallery/desktop-data"
mkdir -p "$out" "$2/gallery/desktop-data"

run=("$bin" --data "$2/gallery/desktop-data" --size 720x1280 --gallery "$script" "$out")
run=("$(dirname "${BASH_SOURCE[0]}")/display.sh" 1280x1400x24 "${run[@]}")
"${run[@]}"

missing=0
for name in $(awk '$1 == "shot" { print $2 }' "$script"); do
  if [ "$(head -c 8 "$out/$name.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
    echo "gallery: no shot $out/$name.png" >&2
    missing=1
  fi
done
[ "$missing" = 0 ] && echo "gallery: $(ls "$out" | wc -l) shots in $out"
exit "$missing"
