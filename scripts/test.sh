#!/usr/bin/env bash
# Sets up the machine, builds, and runs the whole test suite twice: a normal build and a clang
# build with AddressSanitizer and UndefinedBehaviorSanitizer, which also runs the exports fuzz
# target for 60 s; then the suites that draw on many threads at once (platform, exports) in a
# build with ThreadSanitizer. Exits non-zero when any test fails, when the fuzz target finds
# anything, and when a build runs no test at all.
#
# It prints one line per suite of each build, every failure in full, and a closing line with the
# totals of all builds. Everything a step printed is kept in $KVX_TEST_LOGS (default
# build/test-logs). A new kind of run is one more call at the end: `tests NAME DIR [cmake args]`
# for a build's ctest suites, `check NAME COMMAND...` for any other command.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${KVX_JOBS:-$(nproc)}  # KVX_JOBS caps the parallel jobs on a shared machine
logs=${KVX_TEST_LOGS:-build/test-logs}
python=/usr/bin/python3
mkdir -p "$logs"
logs=$(cd "$logs" && pwd)
totals="$logs/totals"
: >"$totals"
failed_steps=()

# Prints the end of a log that explains a failure, and where the rest is.
show_log() {
  tail -n "${2:-60}" "$1" | sed 's/^/    /'
  echo "    (all of it: $1)"
}

# check NAME COMMAND...: runs the command with its output in NAME.log; one line for the result.
check() {
  local name=$1; shift
  local log="$logs/$name.log"
  if "$@" >"$log" 2>&1; then
    local last
    last=$(tail -n 1 "$log")
    case "$last" in
      "$name:"*) echo "  $last" ;;
      *) echo "  $name: passed${last:+ ($last)}" ;;
    esac
  else
    echo "  $name: FAILED"
    show_log "$log"
    failed_steps+=("$name")
    return 1
  fi
}

# build NAME DIR [cmake args] [-- targets]: configures and builds quietly.
build() {
  local name=$1 dir=$2; shift 2
  local args=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do args+=("$1"); shift; done
  [ $# -gt 0 ] && shift && targets=(--target "$@")
  local log="$logs/$name-build.log"
  # Tests on whatever an earlier configure of the same folder chose (scripts/run.sh builds there too).
  if cmake -S . -B "$dir" -G Ninja -DKVX_TESTS=ON "${args[@]}" >"$log" 2>&1 &&
     cmake --build "$dir" -j "$jobs" "${targets[@]}" >>"$log" 2>&1; then
    return 0
  fi
  echo "  $name: the build FAILED"
  show_log "$log" 80
  failed_steps+=("$name build")
  return 1
}

# suites NAME DIR [ctest args]: runs a build's tests; a line per suite, then every failure in full.
suites() {
  local name=$1 dir=$2; shift 2
  local junit="$logs/$name.xml" listing="$logs/$name-tests.json" log="$logs/$name.log"
  rm -f "$junit"
  local status=0
  ctest --test-dir "$dir" -j "$jobs" --timeout 600 --no-tests=error --output-junit "$junit" "$@" \
    >"$log" 2>&1 || status=$?
  ctest --test-dir "$dir" --show-only=json-v1 "$@" >"$listing" 2>/dev/null || true
  if [ ! -s "$junit" ]; then
    echo "  $name: no test ran"
    show_log "$log"
    failed_steps+=("$name")
    return 1
  fi
  "$python" scripts/test_summary.py "$name" "$junit" "$listing" "$totals" || status=1
  if [ "$status" -ne 0 ]; then
    failed_steps+=("$name")
    return 1
  fi
}

# tests NAME DIR [cmake args]: builds and runs a build's suites.
tests() {
  local name=$1 dir=$2; shift 2
  build "$name" "$dir" "$@" && suites "$name" "$dir"
}

echo "== setup =="
check setup bash scripts/setup.sh || exit 1

echo "== tests =="
tests tests build || true
# The host examples (C, GTK 3 under a virtual X server, Python), built and run against an
# installed copy of the build, and what they draw read back by ZXing.
echo "== host examples =="
check examples bash examples/run_examples.sh build || true
if [ "${KVX_SKIP_SANITIZERS:-0}" != "1" ]; then
  echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer =="
  export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LSAN_OPTIONS=print_suppressions=0
  tests asan build-asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKVX_SANITIZE=ON -DKVX_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug || true
  echo "== the exports fuzz target, 60 s =="
  check fuzz env KVX_FUZZ_BUILD=build-asan KVX_JOBS="$jobs" bash scripts/fuzz.sh 60 || true
  unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

  echo "== threaded tests with ThreadSanitizer =="
  if build tsan build-tsan -DKVX_SANITIZE_THREAD=ON -DKVX_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -- test_platform test_exports; then
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 KVX_STRESS_SECONDS=2 suites tsan build-tsan -L 'platform|exports' || true
  fi
fi

echo
read -r passed failed skipped < <(awk '{p += $2; f += $3; s += $4} END {print p + 0, f + 0, s + 0}' "$totals")
builds=$(awk '{printf "%s%s", sep, $1; sep = ", "}' "$totals")
if [ ${#failed_steps[@]} -eq 0 ]; then
  echo "== all passed: $passed tests passed, $skipped not run, in $builds; no step failed =="
else
  echo "== FAILED: $passed tests passed, $failed failed, $skipped not run, in $builds; failed: ${failed_steps[*]} =="
  exit 1
fi
