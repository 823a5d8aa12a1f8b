#!/usr/bin/env bash
# pictures_test.sh SOURCE_DIR TOOL: docs/images holds exactly what scripts/make_pictures.sh draws,
# and ZXing reads each picture of a symbology it knows as the data its command shows.
set -euo pipefail
src=$1; cli=$2
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
KORVEXA="$cli" bash "$src/scripts/make_pictures.sh" "$work"
status=0
for drawn in "$work"/*.png; do
  name=$(basename "$drawn")
  kept="$src/docs/images/$name"
  if [ ! -f "$kept" ]; then
    echo "$name: drawn, but not in docs/images"; status=1
  elif ! cmp -s "$drawn" "$kept"; then
    pixels=$(compare -metric AE "$drawn" "$kept" null: 2>&1 || true)
    echo "$name: differs from docs/images ($pixels pixels); run scripts/make_pictures.sh"; status=1
  fi
done
for kept in "$src"/docs/images/*.png; do
  [ -f "$work/$(basename "$kept")" ] || { echo "$(basename "$kept"): in docs/images, but nothing draws it"; status=1; }
done
# The postal codes, Telepen and DataBar Limited are not among ZXing's formats.
while read -r name want; do
  got=$(/usr/bin/python3 "$src/tests/cli/decode_symbol.py" --code39-extended "$work/$name")
  [ "$got" = "$want" ] || { echo "$name reads as '$got', not '$want'"; status=1; }
done <<'EOF'
code39.png Code39 KORVEXAU
extcode39.png Code39 Korvexa-1
code39-vertical.png Code39 TURNED
code128.png Code128 Korvexa 128
gs1-128.png Code128 01095011015300031725010110AB12
ean13.png EAN13 5901234123457
upca.png UPCA 036000291452
upce.png UPCE 04252614
ean8-addon5.png EAN8 96385074 86104
isbn.png EAN13 9780306406157
itf14.png ITF 15400141288763
codabar.png Codabar 40156-20253
code93.png Code93 KORVEXA-93
databar-omni.png DataBar 09501101530003
databar-expanded.png DataBarExpanded (01)98898765432106(3202)012345(15)991231
EOF
[ $status -eq 0 ] && echo "pictures: $(ls "$work" | wc -l) as drawn"
exit $status
