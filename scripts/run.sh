#!/usr/bin/env bash
# Builds the program and starts it. Usable on a fresh Debian 12 machine:
# installs what it needs. Arguments are handed to the program (a project or
# drawing to open).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"

bash scripts/install-deps.sh

export CCACHE_BASEDIR="$top"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDZ_BUILD_TESTS=OFF
cmake --build build --parallel "$(nproc)"

# The staged installation folder: the program in build/stage/bin, the data
# folders beside it.
exec build/stage/bin/dravon-zentaro "$@"
