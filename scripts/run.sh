#!/usr/bin/env bash
# Sets up the machine, builds the library and the CLI, and runs the main job: the catalogue,
# and a symbology described through the library. Files it makes go to out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DKVX_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
mkdir -p out
cli=build/tools/korvexa/korvexa
"$cli" list
"$cli" info "Code 39"
"$cli" info EAN-13 --data 590123412345 --achk
