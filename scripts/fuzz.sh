#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer (in build-fuzz) and runs each one for a
# given time on its committed seeds, at most a given number at a time.
#
#   scripts/fuzz.sh [-t SECONDS] [-j TARGETS] [TARGET...]
#
#   -t  seconds per target (default 300)
#   -j  targets run at the same time (default 2)
#   TARGET  names as in fuzz/CMakeLists.txt (default: every target)
#
# A finding is a crash, a sanitizer report, a leak, an input that runs over
# 1 s or one that allocates over 256 MB at once. libFuzzer writes it to
# build-fuzz/findings/<Target>/; once mended, commit it to
# fuzz/crashes/<Target>/ so that every test run replays it. Only what this
# run found is counted. New inputs that
# reach new code gather in build-fuzz/corpus/<Target>/ (not committed).
# The script ends with a table of executions and findings per target and
# fails when anything was found.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"

seconds=300
parallel=2
while getopts "t:j:" option; do
  case "$option" in
    t) seconds="$OPTARG" ;;
    j) parallel="$OPTARG" ;;
    *) sed -n '2,20p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

bash scripts/install-deps.sh

export CCACHE_BASEDIR="$top"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DDZ_FUZZ=ON -DDZ_SANITIZE=OFF -DDZ_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)" --target fuzz_all

targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for program in "$build"/fuzz/bin/fuzz_*; do
    targets+=("$(basename "$program" | sed 's/^fuzz_//')")
  done
fi

# Targets that read files write each input to a scratch file: keep those in
# memory, so that a busy disk does not turn into timeouts.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR="$(mktemp -d /dev/shm/dz-fuzz.XXXXXX)"
  trap 'rm -rf "$TMPDIR"' EXIT
fi

# The full unwinder on malloc lets the libgsf leak suppression match: the
# fast one stops its stacks inside glib.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:allocator_may_return_null=1:fast_unwind_on_malloc=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$top/tests/lsan-suppressions.txt:print_suppressions=0"

run_target() {
  local target="$1"
  local program="$build/fuzz/bin/fuzz_$target"
  local corpus="$build/corpus/$target"
  local findings="$build/findings/$target"
  local log="$build/logs/$target.log"
  if [ ! -x "$program" ]; then
    echo "no such fuzz target: $target" >&2
    return 1
  fi
  mkdir -p "$corpus" "$findings" "$build/logs"
  touch "$build/logs/$target.start"
  # A target may have a dictionary of its input's words: fuzz/<Target>.dict.
  local dictionary=()
  if [ -f "fuzz/$target.dict" ]; then
    dictionary=(-dict="fuzz/$target.dict")
  fi
  # -timeout 1: an input that runs over a second is a finding.
  # -malloc_limit_mb 256: so is one allocation over 256 MB.
  "$program" "$corpus" "fuzz/corpus/$target" "${dictionary[@]}" \
    -max_total_time="$seconds" -timeout=1 -malloc_limit_mb=256 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1 || true
}

running=0
for target in "${targets[@]}"; do
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

found=0
printf '%-18s %14s %10s %9s\n' target executions "exec/s" findings
for target in "${targets[@]}"; do
  log="$build/logs/$target.log"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  count="$(find "$build/findings/$target" -type f -newer "$build/logs/$target.start" | wc -l)"
  found=$((found + count))
  printf '%-18s %14s %10s %9s\n' "$target" "${runs:-?}" "${rate:-?}" "$count"
done
if [ "$found" -gt 0 ]; then
  echo "findings in $build/findings/ (logs in $build/logs/)"
  exit 1
fi
