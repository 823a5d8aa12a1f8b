#!/usr/bin/env bash
# run_examples.sh BUILD_DIR: installs the build into a scratch home's ~/.local, builds the host
# examples against it as a host would (pkg-config), runs them (the GTK program under a virtual X
# server of its own) and has ZXing read what they drew: the PDF pages through pdftoppm, the SVG
# page through rsvg-convert. Exits non-zero when a symbol does not read as its data.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home"
prefix="$HOME/.local"
cmake --install "$build" --prefix "$prefix" >/dev/null
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name korvexa.pc | head -n 1)")
libdir=$(pkg-config --variable=libdir korvexa)
cd "$work"

echo "-- memory_host.c"
cc -std=c99 -Wall -Wextra -Werror -o memory_host "$here/memory_host.c" $(pkg-config --cflags --libs korvexa) \
  -Wl,-rpath,"$libdir"
./memory_host label.png label.pbm

echo "-- gtk_labels.c"
cc -Wall -Wextra -Werror -o gtk_labels "$here/gtk_labels.c" $(pkg-config --cflags --libs gtk+-3.0 korvexa) \
  -Wl,-rpath,"$libdir"
# -displayfd: the server takes a free display and says which, so parallel runs do not collide.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
timeout 60 ./gtk_labels --snapshot window.png
timeout 60 ./gtk_labels --export-pdf print.pdf

echo "-- labels.py"
# The package installed into ~/.local is found without PYTHONPATH, as the README says.
/usr/bin/python3 "$here/labels.py" labels.pdf
/usr/bin/python3 "$here/labels.py" labels.svg

pdftoppm -r 300 -png -singlefile print.pdf print
pdftoppm -r 600 -png -singlefile labels.pdf labels-pdf
rsvg-convert --dpi-x 600 --dpi-y 600 --background-color white -o labels-svg.png labels.svg

/usr/bin/python3 - <<'EOF'
import sys

import zxingcpp
from PIL import Image


def texts(picture):
    # ZXing 1.4 asserts when its downscaled pass meets a symbol twice; the full size suffices.
    return sorted(result.text for result in zxingcpp.read_barcodes(picture.convert("L"), try_downscale=False))


def check(what, found, expected):
    print(f"{what}: {'ok' if found == expected else 'WRONG'} {found}")
    return found == expected


def sheet(file):
    """The 24 labels of an A4 sheet of 3 x 8, each cell read on its own."""
    page = Image.open(file).convert("L")
    cell = page.width / 3, page.height / 8
    found = []
    for index in range(24):
        column, row = index % 3, index // 3
        box = (round(column * cell[0]), round(row * cell[1]), round((column + 1) * cell[0]), round((row + 1) * cell[1]))
        found += texts(page.crop(box)) or ["(none)"]
    return found


def ean13(digits):
    weights = sum(int(d) * (3 if i % 2 else 1) for i, d in enumerate(digits))
    return digits + str((10 - weights % 10) % 10)


labels = [ean13(f"5901234123{i:02d}") for i in range(24)]
both = ["5901234123457", "KORVEXA 128"]
ok = all([
    check("memory_host PNG", texts(Image.open("label.png")), ["5901234123457"]),
    check("memory_host bitmap", texts(Image.open("label.pbm")), ["KORVEXA 128"]),
    check("gtk_labels window", texts(Image.open("window.png")), both),
    check("gtk_labels print", texts(Image.open("print.png")), both),
    check("labels.py PDF", sheet("labels-pdf.png"), labels),
    check("labels.py SVG", sheet("labels-svg.png"), labels),
])
sys.exit(0 if ok else 1)
EOF
