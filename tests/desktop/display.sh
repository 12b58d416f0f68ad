#!/usr/bin/env bash
# Runs a command under a virtual display of its own when Xvfb is at hand, else on the current one.
# The server picks a free display number itself (-displayfd): window tests running side by side
# with `xvfb-run -a` could pick the same number and one of them fail to start.
# Usage: tests/desktop/display.sh WIDTHxHEIGHTxDEPTH COMMAND [ARG...]
set -uo pipefail
screen="$1"; shift
if ! command -v Xvfb >/dev/null 2>&1; then exec "$@"; fi

fifo="$(mktemp -u "${TMPDIR:-/tmp}/zv-display.XXXXXX")"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fifo" 2>/dev/null &
server=$!
number=""
read -r -t 30 number <"$fifo"
rm -f "$fifo"
if [ -z "$number" ]; then
  kill "$server" 2>/dev/null
  echo "display.sh: the virtual display did not start" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$status"
