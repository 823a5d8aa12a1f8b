#!/usr/bin/env bash
# Draws the pictures of docs/images with the command-line tool (build it first: scripts/run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${KORVEXA:-build/tools/korvexa/korvexa}
img=docs/images
mkdir -p "$img"
"$cli" draw "Code 39" KORVEXA --achk --dpi 300 -o "$img/code39.png"
"$cli" draw "Ext Code 39" "Korvexa-1" --rect 0,0,7000,1500 --msize -10 --dpi 300 -o "$img/extcode39.png"
"$cli" draw "Code 39" TURNED --orien 1 --rect 0,0,1500,3500 --dpi 300 -o "$img/code39-vertical.png"
"$cli" draw "Code 128" "Korvexa 128" --rect 0,0,4000,1500 --dpi 300 -o "$img/code128.png"
"$cli" draw 10 "(01)09501101530003(17)250101(10)AB12" --rect 0,0,9000,2000 --dpi 300 -o "$img/gs1-128.png"
"$cli" draw EAN-13 590123412345 --achk --rect 0,0,3900,2700 --dpi 300 -o "$img/ean13.png"
"$cli" draw UPC-A 03600029145 --achk --rect 0,0,3900,2700 --dpi 300 -o "$img/upca.png"
"$cli" draw UPC-E 425261 --achk --margi --rect 0,0,2400,2700 --dpi 300 -o "$img/upce.png"
"$cli" draw 22 963850786104 --achk --rect 0,0,4700,2200 --dpi 300 -o "$img/ean8-addon5.png"
"$cli" draw ISBN 0-306-40615-2 --rect 0,0,3900,2700 --dpi 300 -o "$img/isbn.png"
