#!/usr/bin/env bash
# readme_test.sh SOURCE_DIR: runs the README's examples as written, in their order and in one
# shell, as a new user would in a fresh clone: the install into a scratch $HOME, finding it, the
# tool's examples, the C hosts and Python; then every example of docs/api.md, each program
# compiled and run. What they draw is read back by ZXing. Left out: the two commands (CI runs
# them, through the same extraction: .ci/run) and the benchmarks (they measure).
set -euo pipefail
src=$1
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
mkdir -p "$work/clone" "$work/home"
tar -C "$src" --exclude='./build*' --exclude=./out --exclude=./.git -cf - . | tar -C "$work/clone" -xf -
script=$(bash "$src/scripts/readme_blocks.sh" --except "The two commands" "Benchmarks")
guide=$(bash "$src/scripts/readme_blocks.sh" --file docs/api.md --all)
for expected in "cmake --install" "korvexa draw" "cc -std=c99" "find_package(korvexa" "import korvexa"; do
  grep -qF "$expected" <<<"$script" || { echo "the README's examples lost '$expected'"; exit 1; }
done
for expected in BarCodef BarCodeh2 BarCodem BarCodeb BarCoded KvxBarCodeToMemory BarCodec BarCodep BarCds; do
  grep -qF "$expected" <<<"$guide" || { echo "docs/api.md's examples lost $expected"; exit 1; }
done
cd "$work/clone"
# A clean environment, as a new user's shell has: only the home and the system's PATH.
env -i HOME="$work/home" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 TMPDIR="$work" \
  bash -euo pipefail -c "set -x; $script
mkdir -p guide && cd guide
$guide" > "$work/log" 2>&1 || {
  echo "a README or docs/api.md example failed; the end of its run:"; tail -n 40 "$work/log"; exit 1; }
for made in hello.png hello.gif s.bmp label.pdf ean13.svg price.png label-1.png label-3.png host label.png x.png \
            guide/label.eps guide/label.bmp; do
  [ -s "$made" ] || { echo "the examples did not make $made"; tail -n 20 "$work/log"; exit 1; }
done
# The symbols they drew read as their data.
/usr/bin/python3 - <<'EOF'
import sys

import zxingcpp
from PIL import Image

expected = {
    "x.png": ["5901234123457"],  # the README's Python line
    "guide/first.png": ["5901234123457"],
    "guide/device.png": ["KORVEXA", "Korvexa"],
    "guide/memory.png": ["5901234123457"],
    "guide/label.gif": ["Korvexa files"],
    "guide/label.bmp": ["Korvexa files"],
    "guide/whole.png": ["Korvexa files"],
    "guide/order.png": ["ORDER 4711"],
}
wrong = 0
for file, texts in expected.items():
    # ZXing 1.4 asserts when its downscaled pass meets a symbol twice; the full size suffices.
    read = sorted(r.text for r in zxingcpp.read_barcodes(Image.open(file).convert("L"), try_downscale=False))
    if read != texts:
        print(f"{file} reads as {read}, not {texts}")
        wrong += 1
sys.exit(wrong)
EOF
echo "README and docs/api.md examples: ok"
