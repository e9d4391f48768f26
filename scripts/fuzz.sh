#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer (in build-fuzz) and runs each one for a
# given time on its committed seeds, at most a given number at a time.
#
#   scripts/fuzz.sh [-t SECONDS] [-j TARGETS] [-b] [TARGET...]
#
#   -t  seconds per target (default 300)
#   -j  targets run at the same time (default 2)
#   -b  build the targets and the rest of the program, and stop (CI keeps the
#       whole program compiling with clang, as a user may build it)
#   TARGET  names as in fuzz/CMakeLists.txt (default: every target)
#
# A finding is a crash, a sanitizer report, a leak, an input that runs over
# 10 s or one that allocates over 256 MB at once. libFuzzer writes it to
# build-fuzz/findings/<Target>/ and stops; the script then starts the target
# again for the rest of its time, so that one finding does not end the
# search. Once mended, commit a finding to fuzz/crashes/<Target>/ so that
# every test run replays it. Only what this run found is counted. New
# inputs that reach new code gather in build-fuzz/corpus/<Target>/ (not
# committed). Before fuzzing, each target runs its committed seeds one by
# one: a seed that takes longer beyond the program's start than the start
# itself (the time of an empty input), and at least 100 ms, is reported as
# slow (seeds must leave the fuzzer its time). The start measures the
# machine: a slower one starts the program more slowly too, and a seed that
# does real harm takes many times that. The script ends
# with a table of executions, slow seeds and findings per target and fails
# when anything was found.
#
# The build uses all processors unless CMAKE_BUILD_PARALLEL_LEVEL says
# otherwise.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"

seconds=300
parallel=2
build_only=0
while getopts "t:j:b" option; do
  case "$option" in
    t) seconds="$OPTARG" ;;
    j) parallel="$OPTARG" ;;
    b) build_only=1 ;;
    *) sed -n '2,21p' "$0"; exit 2 ;;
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
if [ "$build_only" -eq 1 ]; then
  # Everything the build makes: the fuzz targets, the program, its
  # libraries and the engraver tools.
  cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
  exit 0
fi
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target fuzz_all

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

# intercept_tls_get_addr=0: see scripts/test.sh (the leak check's tracer dying at exit).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:allocator_may_return_null=1:intercept_tls_get_addr=0"
# The targets that open compound files through libgsf: only the full
# unwinder on malloc lets its leak suppression match (the fast one stops
# its stacks inside glib). It slows every allocation tenfold, so the other
# targets keep the fast one.
compound_readers=" CompoundFile ProjectFile K3mFile ImxFile K3dFile KorvaneFont "
# Runs a target's program with the sanitizer options it needs.
run_fuzz_program() {
  local target="$1"
  shift
  if [[ "$compound_readers" == *" $target "* ]]; then
    ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0" "$@"
  else
    "$@"
  fi
}
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$top/tests/lsan-suppressions.txt:print_suppressions=0"

# Milliseconds since the epoch.
now_ms() { date +%s%3N; }

# The fastest of three runs of the program on the file, in ms.
run_ms() {
  local target="$1" program="$2" input="$3" best="" start took i
  for i in 1 2 3; do
    start="$(now_ms)"
    run_fuzz_program "$target" "$program" "$input" -timeout=10 -malloc_limit_mb=256 -rss_limit_mb=2048 >/dev/null 2>&1 || true
    took=$(( $(now_ms) - start ))
    if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best="$took"; fi
  done
  echo "$best"
}

# Runs each committed seed on its own and writes the names of those that
# take longer beyond the program's start than the start itself (the time
# of an empty input), and 100 ms or more, with their times and the bound,
# to the target's slow list.
check_seeds() {
  local target="$1" program="$2" slow="$3"
  : >"$slow"
  local empty="$build/logs/$target.empty"
  : >"$empty"
  local base bound seed took
  base="$(run_ms "$target" "$program" "$empty")"
  bound=$(( base > 100 ? base : 100 ))
  for seed in "fuzz/corpus/$target"/*; do
    [ -f "$seed" ] || continue
    took=$(( $(run_ms "$target" "$program" "$seed") - base ))
    if [ "$took" -ge "$bound" ]; then
      echo "$(basename "$seed") ${took} ms beyond the start (${base} ms; bound ${bound} ms)" >>"$slow"
    fi
  done
}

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
  : >"$log"
  check_seeds "$target" "$program" "$build/logs/$target.slow"
  # A target may have a dictionary of its input's words: fuzz/<Target>.dict.
  local dictionary=()
  if [ -f "fuzz/$target.dict" ]; then
    dictionary=(-dict="fuzz/$target.dict")
  fi
  # -timeout 10: an input that runs over ten seconds is a finding (a
  # shorter limit trips on ordinary inputs while the machine is busy).
  # -malloc_limit_mb 256: so is one allocation over 256 MB.
  # libFuzzer stops at a finding: run again until the time is spent.
  local deadline=$(( $(date +%s) + seconds ))
  local left
  while left=$(( deadline - $(date +%s) )); [ "$left" -gt 0 ]; do
    run_fuzz_program "$target" "$program" "$corpus" "fuzz/corpus/$target" "${dictionary[@]}" \
      -max_total_time="$left" -timeout=10 -malloc_limit_mb=256 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" >>"$log" 2>&1 || true
  done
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
printf '%-22s %14s %10s %10s %9s\n' target executions "exec/s" "slow seeds" findings
for target in "${targets[@]}"; do
  log="$build/logs/$target.log"
  # One line of statistics per run of the target: add the executions up.
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | awk '{s += $1} END {if (NR) print s}')"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  count="$(find "$build/findings/$target" -type f -newer "$build/logs/$target.start" | wc -l)"
  slow="$(wc -l <"$build/logs/$target.slow" 2>/dev/null || echo 0)"
  found=$((found + count + slow))
  printf '%-22s %14s %10s %10s %9s\n' "$target" "${runs:-?}" "${rate:-?}" "$slow" "$count"
done
if [ "$found" -gt 0 ]; then
  echo "findings in $build/findings/, slow seeds in $build/logs/<Target>.slow (logs in $build/logs/)"
  exit 1
fi
