#!/usr/bin/env bash
# Builds the benchmarks optimised and without sanitizers, and runs them.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
bash scripts/install-deps.sh
export CCACHE_BASEDIR="$top"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDZ_BUILD_TESTS=OFF -DDZ_BUILD_BENCH=ON
cmake --build build-release --parallel "$(nproc)"
# Each runs twice: in a fresh process, and with the C library's thresholds
# for mapping and returning memory where a process leaves them once other
# work has moved them (small blocks mapped and given back at once), where
# code that allocates fixed large blocks pays page faults every time.
moved=glibc.malloc.mmap_threshold=131072:glibc.malloc.trim_threshold=131072
for b in build-release/bench/*; do
  if [ -x "$b" ] && [ -f "$b" ]; then
    echo "== $b (fresh process)"
    "$b" "$@"
    echo "== $b (memory thresholds moved)"
    GLIBC_TUNABLES="$moved" "$b" "$@"
  fi
done
