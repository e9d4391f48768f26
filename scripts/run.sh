#!/usr/bin/env bash
# Builds the program and starts it. Usable on a fresh Debian 12 machine:
# installs what it needs.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"

bash scripts/install-deps.sh

export CCACHE_BASEDIR="$top"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDZ_BUILD_TESTS=OFF
cmake --build build --parallel "$(nproc)"

program="build/stage/bin/dravon-zentaro"
if [ -x "$program" ]; then
  exec "$program" "$@"
fi
echo "Built the libraries in build/stage. The program cannot start yet: its start-up is not built."
