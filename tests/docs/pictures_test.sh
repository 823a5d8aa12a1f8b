#!/usr/bin/env bash
# pictures_test.sh SOURCE_DIR TOOL: docs/images holds exactly what scripts/make_pictures.sh draws.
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
[ $status -eq 0 ] && echo "pictures: $(ls "$work" | wc -l) as drawn"
exit $status
