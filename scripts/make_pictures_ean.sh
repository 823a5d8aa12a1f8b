#!/usr/bin/env bash
# Draws the EAN/UPC pictures of docs/images with the command-line tool (build it first:
# scripts/run.sh) and reads each back with zbarimg when it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${KORVEXA:-build/tools/korvexa/korvexa}
img=docs/images
mkdir -p "$img"
common=(--font-size 9 --brdr 5 --dpi 500)
"$cli" draw EAN-13 590123412345 --achk --rect 0,0,3900,2700 "${common[@]}" -o "$img/ean13.png"
"$cli" draw UPC-A 03600029145 --achk --rect 0,0,3900,2700 "${common[@]}" -o "$img/upca.png"
"$cli" draw UPC-E 425261 --achk --margi --rect 0,0,2400,2700 "${common[@]}" -o "$img/upce.png"
"$cli" draw EAN-8+5 963850786104 --achk --rect 0,0,4700,2200 "${common[@]}" -o "$img/ean8-addon5.png"
"$cli" draw ISBN 0-306-40615-2 --rect 0,0,3900,2700 "${common[@]}" -o "$img/isbn.png"
if command -v zbarimg >/dev/null; then
  for f in ean13 upca upce ean8-addon5 isbn; do
    printf '%s: ' "$f"
    zbarimg -q -Sean5.enable "$img/$f.png" 2>/dev/null | tr '\n' ' '
    echo
  done
fi
