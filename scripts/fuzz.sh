#!/usr/bin/env bash
# Long fuzz runs of the input readers with libFuzzer (clang), under AddressSanitizer and
# UndefinedBehaviorSanitizer.
# Usage: scripts/fuzz.sh [SECONDS-PER-HARNESS] [HARNESS ...]   (default: 300 s each, every harness)
# Harnesses: level template settings unsaved store script. Inputs it finds new are kept in
# build/fuzz/work/NAME; a crash leaves crash-* in build/fuzz/. Copy a crashing input into
# tests/fuzz/corpus/NAME/ once it is fixed, so that every build replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(level template settings unsaved store script)

command -v clang++ >/dev/null || scripts/deps.sh clang
# Without the "function" check: clang 14 cannot build the coroutines with it next to the fuzzer's
# coverage ("cannot represent a difference across sections").
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined -O1 -g"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DZV_FUZZ=ON -DZV_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
targets=()
for h in "${harnesses[@]}"; do targets+=("zv_fuzz_$h"); done
cmake --build build/fuzz -j "${JOBS:-6}" --target "${targets[@]}"

declare -A seeds=([level]=content/levels [template]=content/templates [settings]=content [script]=tests/scenarios)
for h in "${harnesses[@]}"; do
  work="build/fuzz/work/$h"
  mkdir -p "$work"
  echo "== $h: $seconds s"
  (cd build/fuzz && "./tests/fuzz/zv_fuzz_$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    "../../$work" "../../tests/fuzz/corpus/$h" ${seeds[$h]:+"../../${seeds[$h]}"})
done
