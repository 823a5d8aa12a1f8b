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
