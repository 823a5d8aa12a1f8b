#!/usr/bin/env bash
# install_without_test_packages.sh SOURCE_DIR: a configure for building and installing succeeds
# on a machine without GoogleTest and Google Benchmark, leaving the tests out.
set -euo pipefail
src=$1
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
if ! cmake -S "$src" -B "$work" -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
       -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON > "$work/log" 2>&1; then
  echo "configure failed without the test packages:"; tail -n 20 "$work/log"; exit 1
fi
grep -q "GoogleTest not found: the tests are not built" "$work/log" || { echo "no word that the tests are left out"; exit 1; }
[ ! -e "$work/tests" ] || { echo "tests configured without GoogleTest"; exit 1; }
grep -q '^build install: phony' "$work/build.ninja" || { echo "no install target"; exit 1; }
echo "configured without the test packages: ok"
