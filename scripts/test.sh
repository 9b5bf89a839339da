#!/usr/bin/env bash
# The test command: installs what is missing, checks the layering, builds every tree and runs every test.
#   layering      no include runs against the floors (scripts/layering.py)
#   release tree  every test, the benchmark smoke runs and the fuzz corpora
#   asan tree     every test but the benchmarks, under AddressSanitizer + UndefinedBehaviorSanitizer
#   tsan tree     the threaded tests, under ThreadSanitizer
#   fuzz tree     each libFuzzer target for FUZZ_SECONDS (default 20) when clang is installed
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-$(nproc)}
fuzz_seconds=${FUZZ_SECONDS:-20}

scripts/install-deps.sh || { echo "installing the packages failed"; exit 1; }

status=0
summary=()

echo "== layering"
if python3 scripts/layering.py; then
  summary+=("layering: clean")
else
  status=1
  summary+=("layering: INCLUDES AGAINST THE FLOORS")
fi

scripts/build.sh release asan tsan fuzz || { echo "the build failed"; exit 1; }

run_ctest() {  # tree, label arguments...
  local tree=$1; shift
  echo "== ctest $tree $*"
  local log="$root/build/$tree/ctest.log"
  (cd "$root/build/$tree" && ctest -j "$jobs" --output-on-failure "$@") 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  [ "$rc" -eq 0 ] || status=1
  local line
  line=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1)
  summary+=("$tree${*:+ ($*)}: ${line:-no tests}")
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

run_ctest release
run_ctest asan -LE bench
run_ctest tsan -L tsan

if [ -f build/fuzz/fuzz-targets.txt ] && command -v clang++ >/dev/null; then
  echo "== libFuzzer, ${fuzz_seconds}s per target"
  fuzz_fail=0
  pids=()
  while read -r target; do
    [ -n "$target" ] || continue
    name=${target#fuzz_}
    work="build/fuzz/work/$name"
    mkdir -p "$work"
    # Start from the committed corpus; new inputs go to the work folder only.
    (build/fuzz/bin/"$target" -max_total_time="$fuzz_seconds" -print_final_stats=0 \
        -artifact_prefix="$work/" "$work" "fuzz/corpus/$name" >"$work/log" 2>&1 \
      || { echo "fuzz $name failed:"; tail -n 40 "$work/log"; exit 1; }) &
    pids+=($!)
  done < build/fuzz/fuzz-targets.txt
  for pid in "${pids[@]}"; do wait "$pid" || fuzz_fail=1; done
  [ $fuzz_fail -eq 0 ] || status=1
  summary+=("libFuzzer: ${#pids[@]} targets, $([ $fuzz_fail -eq 0 ] && echo "no failures" || echo "FAILURES")")
fi

echo
echo "== summary"
printf '%s\n' "${summary[@]}"
exit $status
