#!/usr/bin/env bash
# A window ended by SIGTERM, SIGINT or SIGHUP (a logout, Ctrl+C in its terminal, kill) closes as
# its close button does: the game's quit runs and saves (the lives countdown's "startTimeUnix" is
# written only then), and the program ends with status 0.
# Usage: tests/desktop/terminate.sh ZORVANE_BINARY BUILD_DIR
set -uo pipefail
bin="$1"
out="$2/desktop-terminate"
if ! command -v python3 >/dev/null 2>&1; then
  echo "terminate check: skipped, needs python3 to read the save file"
  exit 77
fi
failed=0
for sig in TERM INT HUP; do
  rm -rf "$out/$sig"
  mkdir -p "$out/$sig/data"
  play="\"$bin\" --data \"$out/$sig/data\" & pid=\$!; sleep 5; kill -$sig \$pid; wait \$pid; echo \$? > \"$out/$sig/status\""
  "$(dirname "${BASH_SOURCE[0]}")/display.sh" 1280x1024x24 sh -c "$play" >"$out/$sig/log.txt" 2>&1
  status="$(cat "$out/$sig/status" 2>/dev/null || echo none)"
  saved="$(python3 -c '
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
print(c.execute("select count(*) from zv_kv where key = cast(? as blob)", ("startTimeUnix",)).fetchone()[0])
' "$out/$sig/data/progress.db" 2>&1)"
  if [ "$status" != "0" ] || [ "$saved" != "1" ]; then
    echo "terminate check: SIG$sig: exit status $status, quit-time save written: $saved" >&2
    cat "$out/$sig/log.txt" >&2
    failed=1
  else
    echo "terminate check: SIG$sig closed the window and saved"
  fi
done
exit "$failed"
