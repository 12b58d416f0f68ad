#!/usr/bin/env bash
# The window build's crash reporter: the game plays into the game scene, then fails with an error
# nobody catches; the report must be in the data folder. Fatal reporting starts with the analytics
# start-up, which needs the network: offline, the check is skipped (exit 77).
# Usage: tests/desktop/crash.sh ZORVANE_BINARY BUILD_DIR
set -uo pipefail
bin="$1"
out="$2/desktop-crash"
rm -rf "$out"
mkdir -p "$out/data"

run=("$bin" --data "$out/data" --crash-check)
run=("$(dirname "${BASH_SOURCE[0]}")/display.sh" 1280x1024x24 "${run[@]}")
"${run[@]}"
status=$?
if [ "$status" -eq 0 ]; then
  echo "crash check: the game ended normally after an error nobody catches" >&2
  exit 1
fi
if ! grep -q '"Zorvane_Open"' "$out/data/analytics-events.jsonl" 2>/dev/null; then
  echo "crash check: skipped, the analytics start-up did not run (offline?)"
  exit 77
fi
reports=("$out"/data/crash-*.json)
if [ ! -s "${reports[0]}" ]; then
  echo "crash check: no crash report in $out/data" >&2
  ls -l "$out/data" >&2
  exit 1
fi
if ! grep -q 'crash check: an error nobody catches' "${reports[0]}" || ! grep -q '"fatal": true' "${reports[0]}"; then
  echo "crash check: the report does not say what failed:" >&2
  cat "${reports[0]}" >&2
  exit 1
fi
echo "crash check: report at ${reports[0]}"
