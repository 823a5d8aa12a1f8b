#!/usr/bin/env bash
# readme_test.sh SOURCE_DIR: runs the README's examples as written, in their order and in one
# shell, as a new user would in a fresh clone: the install into a scratch $HOME, finding it, the
# tool's examples, the C hosts and Python; then every example of docs/api.md, each program
# compiled and run. ZXing reads every symbol they made as the data it shows. Left out: the two
# commands (CI runs them, through the same extraction: .ci/run) and the benchmarks (they measure).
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
for made in hello.png hello.gif s.bmp label203.png exact.png label.pdf ean13.svg price.png lot.png label-1.png \
            label-3.png order.png host label.png x.png guide/label.eps guide/labels.pdf guide/c.png; do
  [ -s "$made" ] || { echo "the examples did not make $made"; tail -n 20 "$work/log"; exit 1; }
done
# What a reader makes of each symbol: the data the example shows, with what the library adds
# (EAN-13's check digit; the C host's Code 39 check character, shown in its text).
status=0
while read -r file want; do
  got=$(/usr/bin/python3 "$src/tests/cli/decode_symbol.py" "$file")
  [ "$got" = "$want" ] || { echo "$file reads as '$got', not '$want'"; status=1; }
done <<'EOF'
hello.png Code39 HELLO
hello.gif Code39 HELLO
s.bmp Code39 HELLO
label203.png EAN13 5901234123457
exact.png Code39 HELLO
label.pdf Code39 HELLO
ean13.svg EAN13 5901234123457
price.png Code128 GBP 12.50
lot.png Code128 LOT\x0942\x1DEXP
label-1.png Code39 A-1
label-3.png Code39 A-3
order.png Code128 ORDER 4711
label.png Code39 KORVEXAU
x.png EAN13 5901234123457
guide/first.png EAN13 5901234123457
guide/memory.png EAN13 5901234123457
guide/label.gif Code128 Korvexa files
guide/label.bmp Code128 Korvexa files
guide/whole.png Code128 Korvexa files
guide/order.png Code128 ORDER 4711
guide/c.png Codabar 1239
EOF
# Examples that show a refusal leave no file behind.
for refused in book.png guide/j.png guide/l.png; do
  [ ! -e "$refused" ] || { echo "the refused example left $refused"; status=1; }
done
# The PDF page drawn through a cairo context at 72 units an inch, as a 600 dpi printer prints it.
pdftoppm -r 600 -png -singlefile guide/labels.pdf "$work/labels600"
got=$(/usr/bin/python3 "$src/tests/cli/decode_symbol.py" "$work/labels600.png")
[ "$got" = "EAN13 5901234123457" ] || { echo "guide/labels.pdf at 600 dpi reads as '$got'"; status=1; }
# The device context example draws two symbols on one image.
got=$(/usr/bin/python3 -c 'import sys, zxingcpp; from PIL import Image
print(sorted(r.text for r in zxingcpp.read_barcodes(Image.open(sys.argv[1]).convert("L"), try_downscale=False)))' \
  guide/device.png)
[ "$got" = "['KORVEXA', 'Korvexa']" ] || { echo "guide/device.png reads as $got"; status=1; }
[ $status -eq 0 ] || exit 1
echo "README and docs/api.md examples: ok"
