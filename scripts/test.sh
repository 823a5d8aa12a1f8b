#!/usr/bin/env bash
# Sets up the machine, builds, and runs the whole test suite twice: a normal build and a clang
# build with AddressSanitizer and UndefinedBehaviorSanitizer, which also runs the exports fuzz
# target for 60 s; then the suites that draw on many threads at once (platform, exports) in a
# build with ThreadSanitizer. Exits non-zero when any test fails, when the fuzz target finds
# anything, and when a build runs no test at all.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=${KVX_JOBS:-$(nproc)}  # KVX_JOBS caps the parallel jobs on a shared machine

run_suite() {
  local dir=$1; shift
  # Tests on whatever an earlier configure of the same folder chose (scripts/run.sh builds there too).
  cmake -S . -B "$dir" -G Ninja -DKVX_TESTS=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600 --no-tests=error
}

echo "== tests =="
run_suite build
# The host examples (C, GTK 3 under a virtual X server, Python), built and run against an
# installed copy of the build, and what they draw read back by ZXing.
echo "== host examples =="
bash examples/run_examples.sh build
if [ "${KVX_SKIP_SANITIZERS:-0}" != "1" ]; then
  echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer =="
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=print_suppressions=0 \
    run_suite build-asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKVX_SANITIZE=ON \
      -DKVX_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  echo "== the exports fuzz target, 60 s =="
  KVX_FUZZ_BUILD=build-asan KVX_JOBS="$jobs" bash scripts/fuzz.sh 60
fi
if [ "${KVX_SKIP_SANITIZERS:-0}" != "1" ]; then
  echo "== threaded tests with ThreadSanitizer =="
  cmake -S . -B build-tsan -G Ninja -DKVX_TESTS=ON -DKVX_SANITIZE_THREAD=ON -DKVX_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build build-tsan -j "$jobs" --target test_platform test_exports
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 KVX_STRESS_SECONDS=2 \
    ctest --test-dir build-tsan -j "$jobs" -L 'platform|exports' --output-on-failure --timeout 600 --no-tests=error
fi
