#!/usr/bin/env bash
# Installs a build into a temporary prefix, moves the prefix elsewhere, and runs the installed
# programs from there: the simulator wins level 1 on the installed content (and fails naming the
# installed file once that is broken), the level tool checks an installed level, and the window
# build passes its scripted check where a display or Xvfb is at hand.
# Usage: tests/packaging/install_test.sh BUILD_DIR [CMAKE]
set -euo pipefail
build="$1"
cmake="${2:-cmake}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$work/usr" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }
# Relative to the executables, not to the prefix given at build time.
mv "$work/usr" "$work/moved"
p="$work/moved"
for f in bin/zorvane-sim bin/zorvane-levels share/zorvane/content/settings.json \
         share/zorvane/content/fonts/DejaVuSans.ttf share/zorvane/content/levels/01.json \
         share/doc/Zorvane/README.md; do
  [ -s "$p/$f" ] || fail "$f is not installed"
done
window=0
if [ -x "$build/app/desktop/zorvane" ]; then
  window=1
  for f in bin/zorvane share/applications/zorvane.desktop share/icons/hicolor/256x256/apps/zorvane.png; do
    [ -s "$p/$f" ] || fail "$f is not installed"
  done
  grep -qx 'Exec=zorvane' "$p/share/applications/zorvane.desktop" || fail "the desktop entry does not start zorvane"
  grep -qx 'Icon=zorvane' "$p/share/applications/zorvane.desktop" || fail "the desktop entry names no icon"
  [ "$(head -c 8 "$p/share/icons/hicolor/256x256/apps/zorvane.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] \
    || fail "the icon is no PNG"
  if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$p/share/applications/zorvane.desktop" || fail "the desktop entry does not validate"
  fi
fi

# From a folder with no content in reach, so only the installed content can be found.
cd "$work"
"$p/bin/zorvane-sim" --trace <"$root/tests/scenarios/level01.sim" >"$work/sim.out" 2>&1 \
  || { cat "$work/sim.out"; fail "the installed simulator failed"; }
grep -q '] win$' "$work/sim.out" || { cat "$work/sim.out"; fail "the installed simulator did not win level 1"; }
"$p/bin/zorvane-levels" validate "$p/share/zorvane/content/levels/01.json" >"$work/levels.out" 2>&1 \
  || { cat "$work/levels.out"; fail "the installed level tool failed"; }

if [ "$window" = 1 ] && { command -v Xvfb >/dev/null 2>&1 || [ -n "${DISPLAY:-}" ]; }; then
  mkdir -p "$work/data"
  run=("$root/tests/desktop/display.sh" 1280x1024x24 "$p/bin/zorvane" --data "$work/data" --autotest "$work/shot.png")
  "${run[@]}" >"$work/window.out" 2>&1 || { cat "$work/window.out"; fail "the installed window build failed"; }
  [ -s "$work/shot.png" ] || fail "the installed window build took no screenshot"
  echo "install test: the installed window build ran its check"
fi

# The content really is the installed one: broken there, the simulator names that file.
echo '{' >"$p/share/zorvane/content/settings.json"
if "$p/bin/zorvane-sim" </dev/null >"$work/broken.out" 2>&1; then fail "a broken installed content went unnoticed"; fi
grep -q "$p/share/zorvane/content/settings.json" "$work/broken.out" \
  || { cat "$work/broken.out"; fail "the simulator did not read the installed content"; }
echo "install test: passed ($p)"
