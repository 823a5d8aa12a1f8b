#!/usr/bin/env bash
# Runs the exports fuzz target (tests/fuzz) for SECONDS on every core, under AddressSanitizer and
# UndefinedBehaviorSanitizer with undefined behaviour aborting, starting from the seed corpus and
# the corpus earlier runs kept. Exits non-zero on any finding; what it found is kept in
# BUILD/fuzz/findings for libFuzzer to replay (kvx_exports_fuzzer FILE).
#   scripts/fuzz.sh SECONDS                      builds the clang sanitizer build (KVX_FUZZ_BUILD,
#                                                default build-asan) when needed, then fuzzes
#   scripts/fuzz.sh --seeds-only FUZZER SEEDER   every seed once (the test suite's run)
set -euo pipefail
cd "$(dirname "$0")/.."

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-print_suppressions=0}
# A unit may allocate at most 1 GiB at once and 2.5 GiB in all, and take at most 30 s: the
# library's own limits keep every drawing far below that, also under the sanitizers.
limits=(-max_len=640 -timeout=30 -report_slow_units=30 -rss_limit_mb=2560 -malloc_limit_mb=1024)

if [ "${1:-}" = "--seeds-only" ]; then
  [ $# -eq 3 ] || { echo "usage: $0 --seeds-only FUZZER SEEDER" >&2; exit 2; }
  seeds=$(mktemp -d)
  trap 'rm -rf "$seeds"' EXIT
  "$3" "$seeds"
  "$2" "${limits[@]}" -runs=0 "$seeds"
  exit 0
fi

seconds=${1:-}
case "$seconds" in
  ''|*[!0-9]*) echo "usage: $0 SECONDS" >&2; exit 2 ;;
esac
build=${KVX_FUZZ_BUILD:-build-asan}
jobs=${KVX_JOBS:-$(nproc)}
if [ ! -x "$build/tests/fuzz/kvx_exports_fuzzer" ]; then
  command -v clang++ >/dev/null || { echo "fuzz: clang is needed (bash scripts/setup.sh installs it)" >&2; exit 1; }
  cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKVX_SANITIZE=ON \
    -DKVX_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$build" -j "$jobs" --target kvx_exports_fuzzer kvx_fuzz_seeds

work="$build/fuzz"
mkdir -p "$work/corpus" "$work/findings"
rm -rf "$work/seeds" && mkdir -p "$work/seeds"
"$build/tests/fuzz/kvx_fuzz_seeds" "$work/seeds"
before=$(find "$work/findings" -type f | wc -l)

status=0
"$build/tests/fuzz/kvx_exports_fuzzer" "${limits[@]}" -fork="$jobs" -max_total_time="$seconds" \
  -artifact_prefix="$work/findings/" -print_final_stats=1 "$work/corpus" "$work/seeds" \
  >"$work/last-run.log" 2>&1 || status=$?
after=$(find "$work/findings" -type f | wc -l)
if [ "$status" -ne 0 ] || [ "$after" -ne "$before" ]; then
  tail -n 60 "$work/last-run.log" >&2
  echo "fuzz: finding(s) in $work/findings (log: $work/last-run.log)" >&2
  exit 1
fi
grep -E '^#[0-9]+: cov|INFO: fuzzed for|stat::number_of_executed_units' "$work/last-run.log" | tail -n 3 || true
echo "fuzz: $seconds s on $jobs cores, no finding"
