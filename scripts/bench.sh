#!/usr/bin/env bash
# Builds the benchmarks optimised and without sanitizers, and runs them.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
bash scripts/install-deps.sh
export CCACHE_BASEDIR="$top"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDZ_BUILD_TESTS=OFF -DDZ_BUILD_BENCH=ON
cmake --build build-release --parallel "$(nproc)"
for b in build-release/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] && "$b" "$@"
done
