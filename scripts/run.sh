#!/usr/bin/env bash
# Sets up the machine, builds the library and the CLI, and runs the main job: the catalogue,
# and real symbols drawn to files in every format. Files it makes go to out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "${KVX_JOBS:-$(nproc)}" --target korvexa-cli
mkdir -p out
cli=build/tools/korvexa/korvexa
"$cli" list
"$cli" info "Code 39"
"$cli" info EAN-13 --data 590123412345 --achk
# Each symbology that has landed, in each file format.
for ext in png bmp gif pcx eps wmf svg pdf; do
  "$cli" draw "Code 39" KORVEXA --achk -o "out/code39.$ext"
done
"$cli" draw "Ext Code 39" "Korvexa-1" -o out/extcode39.png
"$cli" draw PZN 123456 --achk -o out/pzn.png
"$cli" draw "Code 39" LABEL --size 600x200 -o out/code39-600x200.png
"$cli" draw "Code 39" VERTICAL --orien 1 --rect 0,0,1500,3500 -o out/code39-vertical.png
"$cli" draw "Code 128" "Korvexa 128" --rect 0,0,4000,1500 -o out/code128.png
"$cli" draw GS1-128 "(01)09501101530003(17)250101" --rect 0,0,8000,2000 -o out/gs1-128.png
"$cli" draw EAN-13 590123412345 --achk --rect 0,0,3900,2700 -o out/ean13.png
"$cli" draw EAN-13 590123412345 --achk --rect 0,0,3900,2700 -o out/ean13.eps
"$cli" draw UPC-A 03600029145 --achk --rect 0,0,3900,2700 -o out/upca.gif
"$cli" draw ISBN 0-306-40615-2 --rect 0,0,3900,2700 -o out/isbn.png
echo "run: symbols written to out/"
