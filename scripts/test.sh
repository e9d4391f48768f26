#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test (with --plain: the same without sanitizers). Usable on a
# fresh Debian 12 machine: installs what it needs.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"

bash scripts/install-deps.sh

export CCACHE_BASEDIR="$top"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
jobs="$(nproc)"

# --plain: the same tests without sanitizers, in build-plain.
if [ "${1:-}" = "--plain" ]; then
  shift
  cmake -S . -B build-plain -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDZ_SANITIZE=OFF -DDZ_BUILD_TESTS=ON
  cmake --build build-plain --parallel "$jobs"
  export QT_QPA_PLATFORM=offscreen
  exec ctest --test-dir build-plain --output-on-failure --parallel "$jobs" --timeout 900 "$@"
fi

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDZ_SANITIZE=ON -DDZ_BUILD_TESTS=ON
cmake --build build-asan --parallel "$jobs"

# intercept_tls_get_addr=0: up to GCC 13 the sanitizer runtime takes a
# thread's dynamic TLS block for one with an old glibc header when the
# block happens to sit at a certain offset in its page, reads two words
# before it as an address and a length, and the leak check's tracer then
# dies at exit ("Tracer caught signal 11") after a test passed. The same
# option goes to the tests that set their own ASAN_OPTIONS (the X server
# ones in app, output/widgets and scripting/widgets).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$top/tests/lsan-suppressions.txt:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

ctest --test-dir build-asan --output-on-failure --parallel "$jobs" --timeout 900 "$@"
